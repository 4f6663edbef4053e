/**
 * The one failure the request functions of api/ throw, whatever went wrong.
 *
 * - `status`: the HTTP status when the service answered: a refusal (403, 404, 500…),
 *   or a 2xx answer whose body is not what the request expects; undefined when no
 *   answer came at all (network failure) or the request was aborted.
 * - `aborted`: true when the caller cancelled the request through its AbortSignal.
 * - `cause`: the underlying error (the HTTP client's), for the console.
 *
 * The message is the HTTP client's own message ("Request failed with status code 404",
 * "Network Error"), so that error reports read as they always have.
 */
export class ApiError extends Error {
  constructor(message, { method, url, status, aborted = false, cause } = {}) {
    super(message, { cause });
    this.name = 'ApiError';
    this.method = method;
    this.url = url;
    this.status = status;
    this.aborted = aborted;
  }

  /** No answer came: the service or the network could not be reached. */
  get isNetworkFailure() {
    return this.status === undefined && !this.aborted;
  }
}

/** True for the ApiError of a request its caller cancelled; such a failure is nobody's news. */
export const isAborted = (error) => error instanceof ApiError && error.aborted;

/**
 * For `.catch` of a request: writes the failure to the console under `label`, unless the
 * request was aborted (nobody waits for it any more), and passes the failure on.
 */
export const logFailure = (label) => (error) => {
  if (!isAborted(error)) console.error(label, error);
  throw error;
};
