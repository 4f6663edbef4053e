/** A quality badge: "4K" on red, "1080p" on green; `children` is an inner label. */
export function Badge({ uhd, children }) {
  return (
    <div className="episode_button_info_tag" style={{ background: uhd ? '#e80031' : '#05ad61' }}>
      {uhd ? '4K' : '1080p'}
      {children}
    </div>
  );
}
