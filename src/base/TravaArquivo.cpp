#include "base/TravaArquivo.h"

#include "base/Erro.h"

#include <QDir>
#include <QFile>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

Erro erroAbertura(const QString &caminho, const QString &motivo)
{
    return Erro(u"Não foi possível abrir o arquivo de trava %1: %2"_s.arg(
        QDir::toNativeSeparators(caminho), motivo));
}

#ifdef Q_OS_WIN
// Windows locks are mandatory for the bytes they cover: the lock sits far past the content, so
// a refused process can still read who holds it.
constexpr DWORD InicioTravaAlto = 0x40000000;

OVERLAPPED posicaoTrava()
{
    OVERLAPPED posicao{};
    posicao.OffsetHigh = InicioTravaAlto;
    return posicao;
}
#endif

} // namespace

#ifdef Q_OS_WIN

TravaArquivo::TravaArquivo(const QString &caminho) : m_caminho(caminho)
{
    // Owner-only as the program's other files: a new file inherits the folder's access, which
    // for the settings folder is its user's.
    HANDLE arquivo = CreateFileW(reinterpret_cast<const wchar_t *>(caminho.utf16()),
                                 GENERIC_READ | GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (arquivo == INVALID_HANDLE_VALUE)
        throw erroAbertura(caminho, u"erro %1 do Windows"_s.arg(GetLastError()));
    m_arquivo = arquivo;
    OVERLAPPED posicao = posicaoTrava();
    m_tomada = LockFileEx(arquivo, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                          &posicao) != 0;
}

TravaArquivo::~TravaArquivo()
{
    HANDLE arquivo = static_cast<HANDLE>(m_arquivo);
    if (m_tomada) {
        escreve(QByteArray());
        OVERLAPPED posicao = posicaoTrava();
        UnlockFileEx(arquivo, 0, 1, 0, &posicao);
    }
    CloseHandle(arquivo);
}

bool TravaArquivo::escreve(const QByteArray &conteudo) noexcept
{
    HANDLE arquivo = static_cast<HANDLE>(m_arquivo);
    LARGE_INTEGER inicio{};
    DWORD escritos = 0;
    return SetFilePointerEx(arquivo, inicio, nullptr, FILE_BEGIN) && SetEndOfFile(arquivo) &&
           WriteFile(arquivo, conteudo.constData(), static_cast<DWORD>(conteudo.size()), &escritos,
                     nullptr) &&
           escritos == static_cast<DWORD>(conteudo.size());
}

QByteArray TravaArquivo::conteudo() const
{
    HANDLE arquivo = static_cast<HANDLE>(m_arquivo);
    QByteArray lido(4096, Qt::Uninitialized);
    OVERLAPPED inicio{};
    DWORD quantos = 0;
    if (!ReadFile(arquivo, lido.data(), static_cast<DWORD>(lido.size()), &quantos, &inicio))
        return {};
    lido.truncate(static_cast<qsizetype>(quantos));
    return lido;
}

#else

TravaArquivo::TravaArquivo(const QString &caminho) : m_caminho(caminho)
{
    const QByteArray nome = QFile::encodeName(caminho);
    // Created owner-only; O_CLOEXEC keeps a program this one starts from holding it on.
    m_arquivo = ::open(nome.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_arquivo < 0)
        throw erroAbertura(caminho, QString::fromLocal8Bit(std::strerror(errno)));
    // One left by an earlier version or by hand is made owner-only too, where it is ours.
    ::fchmod(m_arquivo, 0600);
    // flock rather than fcntl: its lock belongs to this open file, so another open of the same
    // file in this process is refused too, and closing some other descriptor does not drop it.
    int resultado;
    do {
        resultado = ::flock(m_arquivo, LOCK_EX | LOCK_NB);
    } while (resultado != 0 && errno == EINTR);
    m_tomada = resultado == 0;
}

TravaArquivo::~TravaArquivo()
{
    if (m_tomada) {
        // Emptied while still held, so no one reads a finished holder as the next one.
        escreve(QByteArray());
        ::flock(m_arquivo, LOCK_UN);
    }
    ::close(m_arquivo);
}

bool TravaArquivo::escreve(const QByteArray &conteudo) noexcept
{
    if (::ftruncate(m_arquivo, 0) != 0)
        return false;
    qsizetype feito = 0;
    while (feito < conteudo.size()) {
        const ssize_t n = ::pwrite(m_arquivo, conteudo.constData() + feito,
                                   static_cast<size_t>(conteudo.size() - feito), feito);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        feito += n;
    }
    return true;
}

QByteArray TravaArquivo::conteudo() const
{
    QByteArray lido(4096, Qt::Uninitialized);
    ssize_t n;
    do {
        n = ::pread(m_arquivo, lido.data(), static_cast<size_t>(lido.size()), 0);
    } while (n < 0 && errno == EINTR);
    lido.truncate(n < 0 ? 0 : static_cast<qsizetype>(n));
    return lido;
}

#endif

void TravaArquivo::grava(const QByteArray &conteudo)
{
    if (!escreve(conteudo))
        throw Erro(u"Não foi possível gravar o arquivo de trava %1."_s.arg(
            QDir::toNativeSeparators(m_caminho)));
}
