/** The service's mark: a play sign inside a rounded frame, 216 × 133 units, in the accent colour. */
export function Logo() {
  return (
    <svg className="logo" viewBox="0 0 216 133" width="216" height="133" role="img" aria-label="logo" xmlns="http://www.w3.org/2000/svg">
      <path
        fill="#FF4A6A"
        fillRule="evenodd"
        d="M34 0h148a34 34 0 0 1 34 34v65a34 34 0 0 1-34 34H34A34 34 0 0 1 0 99V34A34 34 0 0 1 34 0Zm0 16a18 18 0 0 0-18 18v65a18 18 0 0 0 18 18h148a18 18 0 0 0 18-18V34a18 18 0 0 0-18-18H34Zm55 18 52 32.5L89 99V34Z"
      />
    </svg>
  );
}
