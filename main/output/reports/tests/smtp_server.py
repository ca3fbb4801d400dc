"""A local SMTP server for the mail tests: prints its port, stores each message received as
<n>.eml with the envelope in <n>.env, and stops when its standard input closes.

usage: smtp_server.py FOLDER MODE [CERT KEY]
MODE: starttls (STARTTLS offered and required), plain (no STARTTLS), refuse (550 to DATA)."""
import socket
import ssl
import sys
from pathlib import Path

from aiosmtpd.controller import Controller


class Store:
    def __init__(self, folder, refuse):
        self.folder = Path(folder)
        self.refuse = refuse
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        if self.refuse:
            return "550 Message refused"
        self.count += 1
        (self.folder / f"{self.count}.eml").write_bytes(envelope.original_content or envelope.content)
        (self.folder / f"{self.count}.env").write_text(envelope.mail_from + "\n" + "\n".join(envelope.rcpt_tos) + "\n")
        return "250 OK"


def main():
    folder, mode = sys.argv[1], sys.argv[2]
    sock = socket.socket()
    sock.bind(("127.0.0.1", 0))
    port = sock.getsockname()[1]
    sock.close()
    kwargs = {}
    if mode == "starttls" or mode == "refuse":
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(sys.argv[3], sys.argv[4])
        kwargs = {"tls_context": context, "require_starttls": True}
    controller = Controller(Store(folder, mode == "refuse"), hostname="127.0.0.1", port=port, **kwargs)
    controller.start()
    print(port, flush=True)
    sys.stdin.read()
    controller.stop()


if __name__ == "__main__":
    main()
