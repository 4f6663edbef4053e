// Placeholder until the page itself is built.
export function HomePage() {
  return <div className="index-block page-index" />;
}
