// A window nested inside the outside player (think of an advert) that posts messages of
// the player's form straight to the top window. The embedding app must ignore them: they
// do not come from the frame it embedded.
const config = JSON.parse(document.getElementById('intruder-config').textContent);

function postAll() {
  const post = (key, value) => window.top.postMessage({ key, value }, '*');
  post('kodik_player_current_episode', { episode: config.episode, season: 1, translation: { id: 0, title: config.translation } });
  post('kodik_player_duration_update', config.duration);
  post('kodik_player_time_update', config.time);
}

postAll();
setInterval(postAll, config.interval);
