// Stands where the login screen goes until it is built.
export function LoginPlaceholder() {
  return <div className="login-placeholder">Вход</div>;
}
