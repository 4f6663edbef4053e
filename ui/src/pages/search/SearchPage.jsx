// Placeholder until the page itself is built.
export function SearchPage() {
  return <div className="index-block page-search" />;
}
