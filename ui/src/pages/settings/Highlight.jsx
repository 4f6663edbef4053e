import { Fragment, useEffect, useState } from 'react';

/** How long a mark keeps the class no rule styles, so that its appearing animation plays again. */
export const HIGHLIGHT_REPLAY_MS = 10;
const REPLAY_CLASS = 'zxc';

/**
 * `text` cut into pieces `{ text, marked }`: every occurrence of `query`, compared without
 * regard to letter case and taken literally (no character of it means anything special),
 * is a marked piece. A query of nothing but white space marks nothing.
 */
export function markOccurrences(text, query) {
  if (query.trim() === '') return [{ text, marked: false }];
  const wanted = query.toLowerCase();
  const pieces = [];
  let plainFrom = 0;
  let at = 0;
  while (at + query.length <= text.length) {
    if (text.slice(at, at + query.length).toLowerCase() === wanted) {
      if (at > plainFrom) pieces.push({ text: text.slice(plainFrom, at), marked: false });
      pieces.push({ text: text.slice(at, at + query.length), marked: true });
      at += query.length;
      plainFrom = at;
    } else {
      at += 1;
    }
  }
  if (plainFrom < text.length) pieces.push({ text: text.slice(plainFrom), marked: false });
  return pieces;
}

/**
 * `text` with the occurrences of `query` marked by an inline element of class `className`.
 * Each new query replays the mark's appearing animation: for 10 ms the marks carry a class
 * no style rule uses, then `className` again.
 */
export function Highlight({ text, query, className }) {
  const [queryInUse, setQueryInUse] = useState(query);
  const [replaying, setReplaying] = useState(false);

  useEffect(() => {
    setQueryInUse(query);
    setReplaying(true);
    const timer = setTimeout(() => setReplaying(false), HIGHLIGHT_REPLAY_MS);
    return () => clearTimeout(timer);
  }, [query]);

  const markClass = replaying ? REPLAY_CLASS : className;
  return (
    <span className="queried">
      {markOccurrences(text, queryInUse).map((piece, i) =>
        piece.marked ? (
          <span key={i} className={markClass}>
            {piece.text}
          </span>
        ) : (
          <Fragment key={i}>{piece.text}</Fragment>
        ),
      )}
    </span>
  );
}
