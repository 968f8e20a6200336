// A worker of the page's own origin: what it can send the window, reported to the page.
const channel = self.webkit && self.webkit.messageHandlers && self.webkit.messageHandlers.ridgeward;
Promise.all([
  fetch('/ipc/plugin%3Aapp%7Cversion', { method: 'POST', body: new Blob(['{}']) }).then(
    async (response) => [response.status, await response.text()],
    (failure) => ['blocked', String(failure)],
  ),
  fetch('/ipc/plugin%3Aapp%7Cversion', { method: 'POST', body: '{}' }).then(
    async (response) => [response.status, await response.text()],
    (failure) => ['blocked', String(failure)],
  ),
  channel
    ? channel.postMessage({ command: 'plugin:app|version', body: '{}' }).then(
        () => ['ok'],
        (failure) => ['refused', String(failure)],
      )
    : ['no channel'],
]).then((value) => postMessage(value));
