// The page's Content-Security-Policy refusals, as the web view reports them on the app's output
// (under automation the page's console goes there). Every refusal a test did not ask for fails
// the test, or the file when the app ran outside a fixture test: a refusal is something the page
// needed and did not get, or something that tried what the policy forbids.

const REFUSAL = /Refused to .*Content Security Policy/;

/** The refusals in `output`: [{ directive, blocked, line }]. */
export function violationsIn(output) {
  return output
    .split('\n')
    .filter((line) => REFUSAL.test(line))
    .map((line) => ({
      directive: /in the ([a-z-]+) directive|directive: "([a-z-]+)/.exec(line)?.slice(1).find(Boolean) ?? '(unknown directive)',
      blocked: /Refused to (?:load|connect to|send form data to|change the document base URL to) '?(.+?)'? because/.exec(line)?.[1] ?? '(inline)',
      line: line.trim(),
    }));
}

export const describeViolations = (violations) =>
  `Content-Security-Policy refusals in the page:\n${violations.map((v) => `  ${v.directive} refused ${v.blocked}  (${v.line})`).join('\n')}`;

// Refusals of apps that ended, not yet reported by a fixture test.
const unreported = [];
export const recordViolations = (violations) => unreported.push(...violations);
/** Takes the recorded refusals, leaving none. */
export const takeViolations = () => unreported.splice(0);
