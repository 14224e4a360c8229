#include "FlashScheme.h"

#include <QWebEngineUrlScheme>

#include "FlashAssets.h"

void RegisterShockwaveScheme() {
    if (QWebEngineUrlScheme::schemeByName(ShockwaveScheme).name() == ShockwaveScheme)
        return;
    QWebEngineUrlScheme scheme(ShockwaveScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // Secure and same-origin, so the page may fetch the player's wasm and the movie.
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalAccessAllowed |
                    QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
}
