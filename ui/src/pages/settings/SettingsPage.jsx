// Placeholder until the page itself is built.
export function SettingsPage() {
  return <div className="index-block page-settings" />;
}
