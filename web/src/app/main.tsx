// The main script. Its imports are evaluated in this order before anything renders: the build
// configuration (a misconfigured build throws here and the page does not start), the message
// catalogue, and the one controller over the workspace store; then the frame starts.
import './pageConfig';
import '../messages';
import './controller/instance';
import '../styles/app.css';
import '../styles/calendars.css';
import { bootstrapPage } from './frame/bootstrapPage';

bootstrapPage();
