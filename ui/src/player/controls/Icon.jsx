/** A Material Symbols Rounded icon, written as its ligature name. */
export const Icon = ({ name }) => <span className="material-symbols-rounded">{name}</span>;
