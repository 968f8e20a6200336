// A full reset ends with a reload, after which the program starts as on
// first use. Kept apart so that views can be tested without navigating.

export function reloadPage(): void {
  window.location.reload();
}
