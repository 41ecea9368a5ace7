// The main script. Its imports are evaluated in this order before anything renders: the build
// configuration (a misconfigured build throws here and the page does not start), the message
// catalogue, and the one controller over the workspace store, which gets the page's calendar
// layers for the widget; then the frame starts.
import './pageConfig';
import '../messages';
import { app } from './controller/instance';
import { dayAnnotations } from '../layers/pageLayers';
import '../styles/app.css';
import '../styles/calendars.css';
import { bootstrapPage } from './frame/bootstrapPage';

app.widgets.useLayers(dayAnnotations);
bootstrapPage();
