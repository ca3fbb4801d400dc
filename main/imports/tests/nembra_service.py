#!/usr/bin/env python3
"""Loopback Nembra service and proxy for the tests and the benchmark.

Prints the port on the first line, then serves until killed. A request whose target is an absolute
address went through it as a proxy: the proxy user name says what it demands ("basic", "digest";
"refuse" answers 407 whatever comes). The SIREN of a request chooses the answer:
987654321 closes in 2001 to 2003, 000000000 unknown, 111111111 not available, 222222222 malformed, 333333333 silent, 444444444
status 500, 555555555 simplified accounts, 666666666 a year missing, 777777777 a showcase answer whose
DOCTYPE declares an expansion bomb, 888888888 a service answer whose DOCTYPE declares an outside file,
others three full years.
Argument: the code map whose codes get values, and how many elements a year holds.
"""
import base64, hashlib, re, sys, threading, time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

NS = 'nembra:_'
CODES = []
PER_YEAR = 0
YEARS = ['20231231', '20221231', '20211231']
# The vendor store of the tests closes 987654321's years in 2001 to 2003.
OLD_YEARS = ['20031231', '20021231', '20011231']
LOGIN = ('zelvane', 'secret')
# Elements of a year that are no amounts: the months and the activity codes and labels.
TEXTS = {'103000022': '12', '130110701': '2562A', '130110702': 'Décolletage', '130110703': '25.62A',
         '130110704': 'Décolletage et mécanique'}
PROXY_PASSWORD = 'proxypass'
REALM = 'loopback'
NONCE = 'f00dcafe'


def el(code, inner=''):
    return '<%s%s>%s</%s%s>' % (NS, code, inner, NS, code)


def field(body, code):
    m = re.search(r'<nembra:_%s>([^<]*)</nembra:_%s>' % (code, code), body)
    return m.group(1) if m else ''


def years_of(siren):
    return OLD_YEARS if siren == '987654321' else YEARS


def showcase(siren):
    if siren == '000000000':
        return el('2', el('2', ''))
    state = 'INDISPONIBLE' if siren == '111111111' else 'DISPONIBLE'
    offer = el('Offre', el('109104002', state) + el('120000026', 'A') + el('120000027', 'B') + el('120000028', 'C') +
               el('120000029', 'Comptes annuels complets') + el('120000031', '2000'))
    dates = ''.join(el('Exercice', el('103000021', '%s/%s/%s' % (y[6:], y[4:6], y[:4]))) for y in years_of(siren))
    return el('2', el('2', offer + el('2000', el('100', dates))))


def service(siren, period):
    identity = el('80010000', el('130110406', '75001') + el('130160404', 'PARIS') + el('130110432', '1 rue des Tests') +
                  el('130110015', '') + el('130120015', 'AVL') + el('130110804', '0102030405'))
    name = el('80000000', el('130000300', 'ATELIERS VELLORIN'))
    years = ''
    wanted = period[2:] + period[:2]
    for i, y in enumerate(years_of(siren)):
        if siren == '666666666' and y[:6] == wanted:
            continue
        values = el('103000021', y)
        if siren == '555555555':
            values += el('80450000', '1')
        for n, code in enumerate(CODES):
            values += el(code, TEXTS.get(code, '%d.5' % ((n + 1) * 10 + i)))
        for n in range(max(0, PER_YEAR - len(CODES))):
            values += el('X%d' % n, '1')
        years += el('Annee', values)
    return el('2', el('2', identity + name + el('80550000', el('80550100', years))))


def md5(text):
    return hashlib.md5(text.encode()).hexdigest()


class Handler(BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'

    def log_message(self, *args):
        pass

    def send(self, status, body=b'', headers=()):
        self.send_response(status)
        for k, v in headers:
            self.send_header(k, v)
        self.send_header('Content-Type', 'text/xml')
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def proxy_allows(self):
        auth = self.headers.get('Proxy-Authorization', '')
        if auth.startswith('Basic '):
            user, _, password = base64.b64decode(auth[6:]).decode().partition(':')
            return user == 'basic' and password == PROXY_PASSWORD, 'Basic'
        if auth.startswith('Digest '):
            p = dict(re.findall(r'(\w+)="?([^",]*)"?', auth[7:]))
            if p.get('username') != 'digest':
                return False, 'Digest'
            ha1 = md5('digest:%s:%s' % (REALM, PROXY_PASSWORD))
            ha2 = md5('POST:%s' % p.get('uri', ''))
            want = md5('%s:%s:%s:%s:%s:%s' % (ha1, NONCE, p.get('nc', ''), p.get('cnonce', ''), p.get('qop', ''), ha2))
            return p.get('response') == want, 'Digest'
        return False, ''

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get('Content-Length', '0'))).decode('utf-8', 'replace')
        if self.path.startswith('http://'):
            ok, _ = self.proxy_allows()
            if not ok:
                challenge = [('Proxy-Authenticate', 'Basic realm="%s"' % REALM),
                             ('Proxy-Authenticate', 'Digest realm="%s", nonce="%s", qop="auth", algorithm=MD5' % (REALM, NONCE))]
                return self.send(407, b'refused', challenge)
        if (field(body, '14'), field(body, '33')) != LOGIN:
            return self.send(403, b'<error>login</error>')
        siren = field(body, '130000001')
        period = field(body, '190000025')
        if siren == '222222222':
            return self.send(200, b'<nembra:_Reponse><nembra:_2><unclosed>')
        if siren == '333333333':
            time.sleep(3)
        if siren == '444444444':
            return self.send(500, b'<error/>')
        inner = service(siren, period) if period else showcase(siren)
        doctype = ''
        if siren == '777777777' and not period:
            doctype = ('<!DOCTYPE nembra:_Reponse [<!ENTITY lol "lol">' +
                       ''.join('<!ENTITY lol%d "%s">' % (i, ('&lol%d;' % (i - 1) if i > 1 else '&lol;') * 10) for i in range(1, 10)) + ']>')
            inner = inner.replace('DISPONIBLE', '&lol9;')
        if siren == '888888888' and period:
            doctype = '<!DOCTYPE nembra:_Reponse [<!ENTITY xxe SYSTEM "file:///etc/passwd">]>'
            inner = inner.replace('ATELIERS VELLORIN', '&xxe;')
        xml = '<?xml version="1.0" encoding="UTF-8"?>%s<nembra:_Reponse xmlns:nembra="urn:nembra">%s%s</nembra:_Reponse>' % (
            doctype, el('1'), inner)
        self.send(200, xml.encode())


def main():
    global CODES, PER_YEAR
    if len(sys.argv) > 1:
        text = open(sys.argv[1], encoding='utf-8').read()
        part = text.split('nembra:_ComptesConsolides')[0]
        CODES = re.findall(r'<nembra:_\w+>(\w+)</nembra:_\w+>', part)
    else:
        CODES = ['FL', 'DA', 'HN']
    PER_YEAR = int(sys.argv[2]) if len(sys.argv) > 2 else 0
    server = ThreadingHTTPServer(('127.0.0.1', 0), Handler)
    server.daemon_threads = True
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == '__main__':
    main()
