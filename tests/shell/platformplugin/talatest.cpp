// A plugin that carries a platform plugin's metadata and nothing else, under a key no installed
// plugin has: where it is found, the program looks where the toolkit does. It starts no platform.
#include <QObject>

class TalaTestPlatform : public QObject {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QPA.QPlatformIntegrationFactoryInterface.5.3" FILE
                          "talatest.json")
};

#include "talatest.moc"
