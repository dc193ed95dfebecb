/*
 * Concludes a pending result and tells everyone who asked to hear of it. A failure is turned into
 * a text for the listeners and still raised, unchanged, to the caller of conclui.
 */
#include "context/Resultado.h"

#include "base/Erro.h"

#include <exception>
#include <optional>
#include <utility>

namespace {

QString textoDoErro(const std::exception_ptr &erro)
{
    try {
        std::rethrow_exception(erro);
    } catch (const std::exception &e) {
        return MensagemDoErro(e);
    } catch (...) {
        return QStringLiteral("Erro desconhecido.");
    }
}

} // namespace

Resultado ResultadoPendente::conclui()
{
    std::optional<Resultado> resultado;
    std::exception_ptr erro;
    try {
        resultado = espera();
    } catch (...) {
        // Kept rather than left to propagate, so that the listeners hear of the failure before it
        // is raised again below.
        erro = std::current_exception();
    }
    const Resultado visto = resultado ? *resultado : Resultado::falha(textoDoErro(erro));
    // The list is emptied before the calls, so the destructor does not tell the same listeners a
    // second time.
    for (const auto &aoConcluir : std::exchange(m_aoConcluir, {}))
        aoConcluir(visto);
    if (erro)
        std::rethrow_exception(erro);
    return *resultado;
}

ResultadoPendente::~ResultadoPendente()
{
    for (const auto &aoConcluir : std::exchange(m_aoConcluir, {})) {
        try {
            aoConcluir(Resultado::falha(QStringLiteral("O envio não terminou.")));
        } catch (...) {
            // Nothing may leave a destructor.
        }
    }
}

void ResultadoPendente::quandoConcluir(std::function<void(const Resultado &)> aoConcluir)
{
    m_aoConcluir.push_back(std::move(aoConcluir));
}
