// The page side of the bulk-text measurement, shared by the app's JSON store figure and its
// floor (bench/bare_echo bulk): a 20.4 MiB document (a cache of title records with Cyrillic
// descriptions, indented by two spaces, as the UI writes its caches), written with `write`
// and read back with `read` five times; medians of each, timed from the call to the answer.
// Every read must give back the very text written.
// eslint-disable-next-line no-unused-vars
async function timeBulkText(write, read) {
  const record = {
    id: 1,
    name: "Ванпанчмен",
    description: "Сайтама — герой ради забавы. ".repeat(8),
    poster: "/p/1.jpg",
  };
  const titles = [];
  let text = "";
  while (new TextEncoder().encode(text).length < 20 * 1024 * 1024) {
    for (let i = 0; i < 5000; i++) titles.push({ ...record, id: titles.length });
    text = JSON.stringify(titles, null, 2);
  }
  const median = (xs) => xs.sort((a, b) => a - b)[Math.floor(xs.length / 2)];
  const writes = [];
  const reads = [];
  for (let i = 0; i < 5; i++) {
    let t = performance.now();
    await write(text);
    writes.push(performance.now() - t);
    t = performance.now();
    const back = await read();
    reads.push(performance.now() - t);
    if (back !== text) throw new Error("read back " + back.length + " characters of " + text.length + ", not the text written");
  }
  return { chars: text.length, bytes: new TextEncoder().encode(text).length, write: median(writes), read: median(reads) };
}
