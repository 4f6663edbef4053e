// Placeholder until the page itself is built.
export function TitlePage() {
  return <div className="index-block page-anime" />;
}
