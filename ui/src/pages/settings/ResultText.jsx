/** A block's result message; nothing while it is empty. */
export function ResultText({ text }) {
  return text ? <p className="settings-result-text">{text}</p> : null;
}
