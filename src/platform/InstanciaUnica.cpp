#include "platform/InstanciaUnica.h"

#include "platform/Plataforma.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

namespace {

const QByteArray PedidoMostrar = QByteArrayLiteral("mostrar\n");
constexpr int EsperaMs = 3000;

} // namespace

InstanciaUnica::InstanciaUnica(const QString &nome, const QString &pasta, QObject *parent)
    : QObject(parent), m_nome(nome), m_pasta(pasta),
      m_trava(QDir(pasta).filePath(nome + QStringLiteral(".lock")))
{
    // The program runs for weeks: its lock must never be taken for stale by its age, only
    // when the copy that wrote it is gone.
    m_trava.setStaleLockTime(0);
}

InstanciaUnica::~InstanciaUnica() = default;

QString InstanciaUnica::nomePadrao()
{
    return QStringLiteral("Quelo Integrador Mobile-") + Plataforma::atual().sessao();
}

QString InstanciaUnica::pastaPadrao()
{
    return Plataforma::atual().pastaInstancia();
}

QString InstanciaUnica::canal() const
{
#ifdef Q_OS_WIN
    // A named pipe: its name is not a path.
    return m_nome;
#else
    // A socket in this logon's own folder, out of reach of other users.
    return QDir(m_pasta).filePath(m_nome + QStringLiteral(".socket"));
#endif
}

bool InstanciaUnica::tenta()
{
    if (!m_trava.tryLock(0))
        return false;
    // Holding the lock, any socket left under the name belongs to a copy that is gone.
    QLocalServer::removeServer(canal());
    m_servidor = std::make_unique<QLocalServer>();
    m_servidor->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_servidor.get(), &QLocalServer::newConnection, this, &InstanciaUnica::atende);
    // Without the channel this copy still runs alone; it just cannot be called to the front.
    m_servidor->listen(canal());
    return true;
}

void InstanciaUnica::atende()
{
    while (QLocalSocket *conexao = m_servidor->nextPendingConnection()) {
        connect(conexao, &QLocalSocket::disconnected, conexao, &QObject::deleteLater);
        const auto le = [this, conexao] {
            if (!conexao->canReadLine())
                return;
            const QByteArray pedido = conexao->readLine();
            conexao->disconnectFromServer();
            if (pedido == PedidoMostrar)
                emit mostrarPedido();
        };
        connect(conexao, &QLocalSocket::readyRead, this, le);
        le();
    }
}

bool InstanciaUnica::pedeParaMostrar()
{
    QLocalSocket conexao;
    conexao.connectToServer(canal());
    if (!conexao.waitForConnected(EsperaMs))
        return false;
    Plataforma::atual().permiteTrazerParaFrente();
    conexao.write(PedidoMostrar);
    conexao.flush();
    const bool enviado = conexao.bytesToWrite() == 0 || conexao.waitForBytesWritten(EsperaMs);
    // Closed by the other side once it has read the request.
    if (conexao.state() == QLocalSocket::ConnectedState)
        conexao.waitForDisconnected(EsperaMs);
    return enviado;
}
