// The suggestions offered by every time-zone input.

export const timeZoneSuggestions = ['Europe/Paris', 'Asia/Shanghai', 'Europe/London', 'America/New_York', 'America/Los_Angeles', 'Asia/Tokyo', 'Australia/Sydney', 'UTC'] as const;

export function TimeZoneList() {
  return (
    <datalist id="time-zones">
      {timeZoneSuggestions.map((zone) => (
        <option key={zone} value={zone} />
      ))}
    </datalist>
  );
}
