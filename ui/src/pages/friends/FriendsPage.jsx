// Placeholder until the page itself is built.
export function FriendsPage() {
  return <div className="index-block page-friends" />;
}
