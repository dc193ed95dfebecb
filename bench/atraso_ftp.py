#!/usr/bin/env python3
"""A link with a delay, in front of an FTP server on 127.0.0.1, for bench_rede.

Listens on 127.0.0.1 (a free port; it prints "PORTA <n>") and relays every connection to the
server's port, holding every piece of data, both ways, for the given one-way delay before it
passes it on; a connection is made upstream only after a round trip, as a TCP handshake costs
one. The server's passive-mode answers (227, 229) are rewritten to a port of its own that relays
that data connection the same way, so the files cross the same slow link as the commands.
Active mode is not relayed (the server would connect to the client directly).

It ends when its standard input closes.

Usage: atraso_ftp.py --porta-servidor N [--atraso-ms 50]
"""

import argparse
import asyncio
import re
import sys

PASV = re.compile(rb"^227 .*\((\d+),(\d+),(\d+),(\d+),(\d+),(\d+)\)")
EPSV = re.compile(rb"^229 .*\(\|\|\|(\d+)\|\)")


class Enlace:
    def __init__(self, atraso):
        self.atraso = atraso

    async def passa(self, leitor, escritor, reescreve=None):
        """Copies leitor to escritor, each piece once the delay has passed since it was read."""
        fila = asyncio.Queue()
        laco = asyncio.get_running_loop()

        async def le():
            try:
                if reescreve is None:
                    while True:
                        pedaco = await leitor.read(65536)
                        await fila.put((laco.time() + self.atraso, pedaco))
                        if not pedaco:
                            return
                else:
                    while True:
                        linha = await leitor.readline()
                        if linha:
                            linha = await reescreve(linha)
                        await fila.put((laco.time() + self.atraso, linha))
                        if not linha:
                            return
            except (ConnectionError, OSError):
                await fila.put((laco.time() + self.atraso, b""))

        async def escreve():
            try:
                while True:
                    quando, pedaco = await fila.get()
                    espera = quando - laco.time()
                    if espera > 0:
                        await asyncio.sleep(espera)
                    if not pedaco:
                        break
                    escritor.write(pedaco)
                    await escritor.drain()
            except (ConnectionError, OSError):
                pass
            try:
                escritor.close()
            except (ConnectionError, OSError):
                pass

        await asyncio.gather(le(), escreve())

    async def liga(self, cliente_l, cliente_e, porta, controle):
        # The handshake's round trip.
        await asyncio.sleep(2 * self.atraso)
        try:
            servidor_l, servidor_e = await asyncio.open_connection("127.0.0.1", porta)
        except OSError:
            cliente_e.close()
            return
        reescreve = self.reescreve if controle else None
        await asyncio.gather(self.passa(cliente_l, servidor_e),
                             self.passa(servidor_l, cliente_e, reescreve))

    async def reescreve(self, linha):
        m = EPSV.match(linha)
        if m:
            porta = await self.dados(int(m.group(1)))
            return b"229 Entering extended passive mode (|||%d|).\r\n" % porta
        m = PASV.match(linha)
        if m:
            porta = await self.dados(int(m.group(5)) * 256 + int(m.group(6)))
            return b"227 Entering passive mode (127,0,0,1,%d,%d).\r\n" % (porta // 256,
                                                                        porta % 256)
        return linha

    async def dados(self, porta_servidor):
        """A port that relays one data connection to the server's passive port."""
        servidor = None

        async def atende(leitor, escritor):
            servidor.close()
            await self.liga(leitor, escritor, porta_servidor, False)

        servidor = await asyncio.start_server(atende, "127.0.0.1", 0)
        return servidor.sockets[0].getsockname()[1]


async def principal(opcoes):
    enlace = Enlace(opcoes.atraso_ms / 1000.0)

    async def atende(leitor, escritor):
        await enlace.liga(leitor, escritor, opcoes.porta_servidor, True)

    servidor = await asyncio.start_server(atende, "127.0.0.1", 0)
    sys.stdout.write("PORTA %d\n" % servidor.sockets[0].getsockname()[1])
    sys.stdout.flush()
    laco = asyncio.get_running_loop()
    fim = laco.create_future()
    laco.add_reader(sys.stdin.fileno(), lambda: fim.done() or (
        not sys.stdin.buffer.read1(4096) and fim.set_result(None)))
    await fim


if __name__ == "__main__":
    args = argparse.ArgumentParser()
    args.add_argument("--porta-servidor", type=int, required=True)
    args.add_argument("--atraso-ms", type=float, default=50)
    asyncio.run(principal(args.parse_args()))
