"""An HTTP server on 127.0.0.1 for download tests: each path serves given
bytes, or misbehaves on purpose (truncates, trickles)."""
import http.server
import threading
import time

TRICKLE_LIMIT = 30  # seconds a trickling answer may last at most


class Route:
    def __init__(self, body=b"", status=200, truncate=None, trickle=False):
        self.body = body
        self.status = status
        self.truncate = truncate  # send only this many bytes of the body, then hang up
        self.trickle = trickle    # announce the body, send it slowly


class TestServer:
    def __init__(self):
        self.routes = {}
        self.requests = []
        self.hung_up = threading.Event()
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                path = self.path.split("?")[0]
                server.requests.append(self.path)
                route = server.routes.get(path, Route(b"not here", status=404))
                self.send_response(route.status)
                self.send_header("Content-Length", str(len(route.body)))
                self.end_headers()
                try:
                    if route.trickle:
                        self._trickle(route.body)
                    elif route.truncate is not None:
                        self.wfile.write(route.body[:route.truncate])
                        self.wfile.flush()
                        self.close_connection = True
                    else:
                        self.wfile.write(route.body)
                except (BrokenPipeError, ConnectionResetError):
                    server.hung_up.set()

            def _trickle(self, body):
                deadline = time.monotonic() + TRICKLE_LIMIT
                for i in range(0, len(body), 512):
                    if time.monotonic() > deadline:
                        break
                    self.wfile.write(body[i:i + 512])
                    self.wfile.flush()
                    time.sleep(0.05)

            def log_message(self, *args):
                pass

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.httpd.daemon_threads = True
        self.base = "http://127.0.0.1:%d" % self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def url(self, path):
        return self.base + path

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
