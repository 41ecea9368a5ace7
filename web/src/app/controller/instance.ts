// The page's one controller, created while the main script loads, before anything renders.
import { AppController } from './appController';

export const app = new AppController();
