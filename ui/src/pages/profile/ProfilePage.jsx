// Placeholder until the page itself is built.
export function ProfilePage() {
  return <div className="index-block page-profile" />;
}
