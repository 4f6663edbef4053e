// Catalogue queries over the demo entries: the filter of the home lists, name
// search and look-up by ids. Pure functions; the routes turn requests into calls.

const byScore = (a, b) => b.score - a.score || a.id - b.id;

const page = (list, size, pageNo) => list.slice(pageNo * size, pageNo * size + size);

/**
 * Entries matching every given filter, best score first, one page of them.
 * Filters: inRotate, uhd (booleans), scoreStart (minimum score), status, kind (texts).
 */
export function filterTitles(entries, { inRotate, uhd, scoreStart, status, kind, size, page: pageNo }) {
  const matching = entries.filter(
    (e) =>
      (inRotate === undefined || (e.rotate === true) === inRotate) &&
      (uhd === undefined || e.uhd === uhd) &&
      (scoreStart === undefined || e.score >= scoreStart) &&
      (status === undefined || e.status === status) &&
      (kind === undefined || e.kind === kind),
  );
  return page(matching.sort(byScore), size, pageNo);
}

// Case and "ё" do not matter; runs of spaces and punctuation count as one space.
export function normaliseName(text) {
  return String(text)
    .toLowerCase()
    .replace(/ё/g, 'е')
    .replace(/[^\p{L}\p{N}]+/gu, ' ')
    .trim();
}

/**
 * Entries whose Russian or English name holds every word of the keyword (as parts of
 * words, so a typed prefix finds the title). Names starting with the keyword come first.
 */
export function searchTitles(entries, keyword, { limit, page: pageNo }) {
  const wanted = normaliseName(keyword);
  if (wanted === '') return [];
  const words = wanted.split(' ');
  const found = [];
  for (const entry of entries) {
    const names = [normaliseName(entry.russian), normaliseName(entry.english)];
    if (!names.some((name) => words.every((w) => name.includes(w)))) continue;
    found.push({ entry, leading: names.some((name) => name.startsWith(wanted)) });
  }
  found.sort((a, b) => Number(b.leading) - Number(a.leading) || byScore(a.entry, b.entry));
  return page(
    found.map((f) => f.entry),
    limit,
    pageNo,
  );
}

/** The entries of the ids in the order asked, each once; unknown ids are left out. */
export function titlesByIds(find, ids) {
  const seen = new Set();
  const result = [];
  for (const id of ids) {
    if (seen.has(id)) continue;
    seen.add(id);
    const entry = find(id);
    if (entry) result.push(entry);
  }
  return result;
}
