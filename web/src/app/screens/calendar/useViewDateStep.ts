// Selecting a date reached by navigation: a date outside the range the calendars can show is
// refused with a message instead of being selected.
import { useCallback } from 'react';
import { isViewDate } from '../../controller/viewDates';
import { translate } from '../../../messages';
import { useScreenApp } from '../screenApp';

export function useViewDateStep(): (date: string | null) => boolean {
  const { app } = useScreenApp();
  return useCallback(
    (date: string | null) => {
      if (date === null || !isViewDate(date)) {
        app.notify(translate('calendar.outOfRange'), 'error');
        return false;
      }
      app.selectDate(date);
      return true;
    },
    [app],
  );
}
