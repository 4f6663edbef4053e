// A page of the outside player's origin that, after a click anywhere on it, tries to take
// over the window that embeds it, in the way its query names. It tells its parent when it is
// ready and once it has tried.
const { attack, to } = JSON.parse(document.getElementById('hostile-config').textContent);

function submitForm(target) {
  const form = document.createElement('form');
  form.action = to;
  form.method = 'post';
  form.target = target;
  const field = document.createElement('input');
  field.name = 'username';
  field.value = 'taken';
  form.append(field);
  document.body.append(form);
  form.submit();
}

function followLink(target) {
  const link = document.createElement('a');
  link.href = to;
  link.target = target;
  document.body.append(link);
  link.click();
}

export const ATTACKS = {
  'top-location': () => {
    window.top.location = to;
  },
  'open-top': () => window.open(to, '_top'),
  'link-top': () => followLink('_top'),
  'form-top': () => submitForm('_top'),
  'new-window': () => window.open(to),
};

document.getElementById('bait').addEventListener('click', () => {
  let error = null;
  try {
    ATTACKS[attack]();
  } catch (failure) {
    error = String(failure);
  }
  window.parent.postMessage({ hostile: 'tried', attack, error }, '*');
});
window.parent.postMessage({ hostile: 'ready', attack }, '*');
