// The pictures of users who uploaded none: an avatar with the name's first letter on a
// colour of its own, and a banner in two shades of that colour. SVG, so they need no
// drawing at setup and scale to any size the client shows.

// A stable hue per name, so the same user always gets the same colour.
function hueOf(name) {
  let hash = 0;
  for (const ch of name) hash = (hash * 31 + ch.codePointAt(0)) >>> 0;
  return hash % 360;
}

const escapeXml = (text) =>
  text.replace(/[<>&'"]/g, (c) => ({ '<': '&lt;', '>': '&gt;', '&': '&amp;', "'": '&apos;', '"': '&quot;' })[c]);

export function defaultAvatar(username, size) {
  const hue = hueOf(username);
  const letter = escapeXml([...username][0]?.toUpperCase() ?? '?');
  return `<svg xmlns="http://www.w3.org/2000/svg" width="${size}" height="${size}" viewBox="0 0 100 100">
<rect width="100" height="100" fill="hsl(${hue} 45% 32%)"/>
<text x="50" y="50" dy="0.35em" text-anchor="middle" font-family="Open Sans, sans-serif" font-size="52" font-weight="600" fill="hsl(${hue} 60% 85%)">${letter}</text>
</svg>
`;
}

export function defaultBanner(username) {
  const hue = hueOf(username);
  return `<svg xmlns="http://www.w3.org/2000/svg" width="1200" height="300" viewBox="0 0 1200 300">
<defs><linearGradient id="g" x1="0" y1="0" x2="1" y2="1">
<stop offset="0" stop-color="hsl(${hue} 40% 22%)"/><stop offset="1" stop-color="hsl(${(hue + 40) % 360} 45% 12%)"/>
</linearGradient></defs>
<rect width="1200" height="300" fill="url(#g)"/>
</svg>
`;
}
