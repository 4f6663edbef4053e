/**
 * Where the update prompt wraps the UI below the title bar. Until the prompt is
 * built it shows its children unchanged, as the prompt does when no update exists.
 */
export function UpdatePromptSlot({ children }) {
  return children;
}
