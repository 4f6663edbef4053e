/** The round spinner of all pages; the stylesheet turns it into a rotating, clipped ring. */
export function Loader({ size = 23, color = '#eee' }) {
  return (
    <span className="loader" style={{ width: `${size}px`, height: `${size}px` }}>
      <span className="loader_circle" style={{ border: `5px solid ${color}` }} />
    </span>
  );
}
