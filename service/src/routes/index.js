// Every area of the service, registered in this order.
import * as health from './health.js';
import * as switches from './switches.js';

export const areas = [health, switches];
