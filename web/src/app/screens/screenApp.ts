// The controller the calendar and today screens read: the page's one controller unless a
// harness provides another.
import { createContext, useContext } from 'react';
import type { AppController } from '../controller/appController';
import { app as pageApp } from '../controller/instance';
import { useApp } from '../controller/useApp';

export const ScreenController = createContext<AppController>(pageApp);

export function useScreenApp(): ReturnType<typeof useApp> {
  return useApp(useContext(ScreenController));
}
