// Placeholder until the page itself is built.
export function PlayerPage() {
  return <div className="index-block page-player" />;
}
