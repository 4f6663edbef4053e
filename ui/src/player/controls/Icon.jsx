/** A Material Symbols Rounded icon, written as its ligature name; hidden from assistive technology, where its control's label names it. */
export const Icon = ({ name }) => (
  <span className="material-symbols-rounded" aria-hidden="true">
    {name}
  </span>
);
