// Placeholder until the page itself is built.
export function LibraryPage() {
  return <div className="index-block page-my" />;
}
