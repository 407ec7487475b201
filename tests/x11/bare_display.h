#pragma once

#include <xcb/xcb.h>

#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace quorvia {

// A private X server with no window manager, on which a test arranges windows, focus and root properties
// itself, as a window manager would. The server is ended by its pid when this goes away.
class BareDisplay {
public:
    explicit BareDisplay(const QStringList& server_options = {}) {
        _server.setProgram("Xvfb");
        // -noreset: without it the server starts over, refusing whoever connects meanwhile, each time its
        // last client leaves.
        _server.setArguments(
            QStringList{"-displayfd", "1", "-screen", "0", "640x480x24", "-nolisten", "tcp", "-noreset"} +
            server_options);
        _server.start();
        if (!_server.waitForStarted(10000)) {
            _problem = QStringLiteral("Xvfb did not start");
            return;
        }
        // The server writes its display number once it accepts connections.
        while (!_server.canReadLine() && _server.waitForReadyRead(10000)) {
        }
        bool ok = false;
        const int number = QString::fromLatin1(_server.readLine()).trimmed().toInt(&ok);
        if (!ok) {
            _problem = QStringLiteral("Xvfb gave no display number; it said: ") +
                       QString::fromLocal8Bit(_server.readAllStandardError());
            return;
        }
        _name = QStringLiteral(":%1").arg(number);
        _connection = xcb_connect(_name.toLatin1().constData(), nullptr);
        if (xcb_connection_has_error(_connection)) {
            _problem = QStringLiteral("cannot connect to the new Xvfb on ") + _name;
            return;
        }
        _root = xcb_setup_roots_iterator(xcb_get_setup(_connection)).data->root;
    }
    BareDisplay(const BareDisplay&) = delete;
    BareDisplay& operator=(const BareDisplay&) = delete;
    ~BareDisplay() { stop(); }

    bool ready() const { return _root != XCB_WINDOW_NONE; }
    // Why the server is not ready, for a failure message.
    const QString& problem() const { return _problem; }
    const QString& name() const { return _name; }
    xcb_window_t root() const { return _root; }

    // Presses or releases keys on this display through XTEST, as xdotool sends them; false when xdotool
    // failed or did not end within ten seconds.
    bool xdotool(const QStringList& arguments) const {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", _name);
        process.setProcessEnvironment(environment);
        process.start("xdotool", arguments);
        return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    }

    // Ends the server, breaking every connection to it.
    void stop() {
        if (_connection) {
            xcb_disconnect(_connection);
            _connection = nullptr;
        }
        if (_server.state() != QProcess::NotRunning) {
            _server.kill();
            _server.waitForFinished(10000);
        }
    }

    xcb_atom_t atom(const char* name) {
        auto cookie = xcb_intern_atom(_connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(_connection, cookie, nullptr);
        const xcb_atom_t result = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return result;
    }

    // A mapped window, so that it can take the focus.
    xcb_window_t create_window(xcb_window_t parent) {
        const xcb_window_t window = xcb_generate_id(_connection);
        xcb_create_window(_connection, XCB_COPY_FROM_PARENT, window, parent, 0, 0, 100, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_map_window(_connection, window);
        xcb_flush(_connection);
        return window;
    }

    // What a window manager puts on a client window it manages.
    void make_client(xcb_window_t window) {
        set_values(window, "WM_STATE", atom("WM_STATE"), {1 /* NormalState */, XCB_WINDOW_NONE});
    }

    void set_values(xcb_window_t window, const char* property, xcb_atom_t type,
                    const std::vector<std::uint32_t>& values) {
        xcb_change_property(_connection, XCB_PROP_MODE_REPLACE, window, atom(property), type, 32,
                            static_cast<std::uint32_t>(values.size()), values.data());
        xcb_flush(_connection);
    }

    void delete_property(xcb_window_t window, const char* property) {
        xcb_delete_property(_connection, window, atom(property));
        xcb_flush(_connection);
    }

    void focus(xcb_window_t window) {
        xcb_set_input_focus(_connection, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        xcb_flush(_connection);
    }

    void destroy(xcb_window_t window) {
        xcb_destroy_window(_connection, window);
        xcb_flush(_connection);
    }

    // Every change is sent at once; this waits until the server has carried them out.
    void sync() {
        std::free(xcb_get_input_focus_reply(_connection, xcb_get_input_focus(_connection), nullptr));
    }

private:
    QProcess _server;
    xcb_window_t _root = XCB_WINDOW_NONE;
    QString _problem;
    QString _name;
    xcb_connection_t* _connection = nullptr;
};

} // namespace quorvia
