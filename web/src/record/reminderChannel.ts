// Where a reminder is delivered: by this device, or with the record's Google Calendar event.
export type ReminderChannel = 'local' | 'google';
