/*
 * Obtains a password either by asking twice at a terminal or by taking the first line of a pipe,
 * file or given device. Both ways use an optional to tell no input from an empty line, and
 * LeSenhaDaEntrada turns each case into its own Erro.
 */
#include "app/LeSenha.h"

#include "base/Erro.h"
#include "platform/Terminal.h"

#include <cstdio>
#include <functional>
#include <optional>

#include <QByteArray>
#include <QIODevice>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

// The first line of a pipe or a file, whose bytes `proximo` gives one at a time (EOF at its
// end); no value when the input holds nothing at all.
std::optional<QString> primeiraLinha(const std::function<int()> &proximo)
{
    QByteArray linha;
    // Kept as an int so that EOF stays distinct from every byte value.
    int c = proximo();
    if (c == EOF)
        return std::nullopt;
    for (; c != EOF && c != '\n'; c = proximo())
        linha.append(static_cast<char>(c));
    // Only a `\r` right before the line feed belongs to the line end; one followed by the end of
    // the input stays in the password.
    if (c == '\n' && linha.endsWith('\r'))
        linha.chop(1);
    return QString::fromLocal8Bit(linha);
}

std::optional<QString> digitada(QTextStream &avisos, const QString &pedido)
{
    std::optional<QString> senha = LeLinhaSemEco([&] { avisos << pedido << Qt::flush; });
    // The Enter that was typed is not echoed, so the line is ended here.
    avisos << Qt::endl;
    return senha;
}

} // namespace

QString LeSenhaDaEntrada(QTextStream &avisos, QIODevice *entrada)
{
    std::optional<QString> senha;
    if (!entrada && EntradaEhTerminal()) {
        senha = digitada(avisos, u"Senha: "_s);
        if (!senha)
            throw Erro(u"Nenhuma senha foi digitada; nada foi gravado."_s);
        const std::optional<QString> repetida = digitada(avisos, u"Repita a senha: "_s);
        if (!repetida)
            throw Erro(u"A senha não foi repetida; nada foi gravado."_s);
        if (*repetida != *senha)
            throw Erro(u"As duas senhas digitadas são diferentes; nada foi gravado."_s);
    } else {
        const auto deEntrada = [entrada] {
            char c = 0;
            // Without the unsigned cast, byte 0xFF could become -1 where char is signed, and pass
            // for EOF.
            return entrada->getChar(&c) ? int(static_cast<unsigned char>(c)) : EOF;
        };
        senha = entrada ? primeiraLinha(deEntrada) : primeiraLinha([] { return std::getchar(); });
        if (!senha)
            throw Erro(u"Nenhuma senha chegou pela entrada padrão (a primeira linha é a senha); "
                       u"nada foi gravado."_s);
    }
    if (senha->isEmpty())
        throw Erro(u"A senha está vazia; nada foi gravado."_s);
    return *senha;
}
