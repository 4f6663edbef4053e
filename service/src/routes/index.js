// Every area of the service, registered in this order.
import * as health from './health.js';
import * as switches from './switches.js';
import * as auth from './auth.js';
import * as users from './users.js';
import * as tokensControl from './tokensControl.js';
import * as fonts from './fonts.js';
import * as catalogue from './catalogue.js';
import * as episodes from './episodes.js';
import * as media from './media.js';
import * as corsProxy from './corsProxy.js';
import * as sources from './sources.js';
import * as signIn from './signIn.js';
import * as connectionInfo from './connectionInfo.js';
import * as website from './website.js';
import * as updates from './updates.js';
import * as account from './account.js';
import * as outsidePlayer from './outsidePlayer.js';
import * as friends from './friends.js';
import * as presence from './presence.js';
import * as userMedia from './userMedia.js';

export const areas = [health, switches, auth, users, tokensControl, fonts, signIn, connectionInfo, website, account, catalogue, episodes, media, sources, outsidePlayer, corsProxy, friends, presence, userMedia, updates];
