// Environment that keeps a test's programs off the network: every request
// that is not for a loopback address goes to a proxy that does not exist, so
// a release page's version check or rate fetch fails at once, locally.
// Plain JavaScript: the benchmarks, run by plain Node, use it too.

const DEAD_PROXY = 'http://127.0.0.1:9';
const LOOPBACK = '127.0.0.1,localhost,::1';

export const OFFLINE_ENV = {
  http_proxy: DEAD_PROXY,
  https_proxy: DEAD_PROXY,
  all_proxy: DEAD_PROXY,
  HTTP_PROXY: DEAD_PROXY,
  HTTPS_PROXY: DEAD_PROXY,
  ALL_PROXY: DEAD_PROXY,
  no_proxy: LOOPBACK,
  NO_PROXY: LOOPBACK,
};
