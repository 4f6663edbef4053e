// Placeholder until the page itself is built.
export function ExternalPlayerPage() {
  return <div className="index-block page-player-kodik" />;
}
