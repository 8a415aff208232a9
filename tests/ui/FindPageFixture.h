#pragma once

#include "net/SweepFinding.h"
#include "tests/ui/WindowTest.h"
#include "ui/PageIndex.h"
#include "ui/find/FindDevicesPage.h"
#include "ui/find/FoundModel.h"

#include <QAbstractItemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTabWidget>
#include <QTableView>

#include <chrono>
#include <optional>
#include <string>
#include <utility>

// The window unlocked, with the find-devices page at hand.
class FindPage : public WindowTest
{
protected:
    void showFindPage() { control<QTabWidget>("PageControl1")->setCurrentIndex(gui::FindDevicesPageIndex); }
    int currentPage() { return control<QTabWidget>("PageControl1")->currentIndex(); }
    gui::FindDevicesPage& page() { return window->findDevicesPage(); }

    // What the sweep reports, as it reports it, without sending anything.
    void found(net::Ipv4Address address, std::optional<int> roundTripMs, std::optional<net::MacAddress> mac = {},
        bool ownAddress = false)
    {
        std::optional<std::chrono::milliseconds> roundTrip;
        if (roundTripMs)
            roundTrip = std::chrono::milliseconds(*roundTripMs);
        Q_EMIT page().sweep().found({ address, roundTrip, mac, ownAddress });
    }

    // Typed as the operator types them.
    void setRange(const QString& first, const QString& last)
    {
        for (const auto& [name, text] : { std::pair { "edtStartIP", first }, std::pair { "edtEndIP", last } }) {
            auto* edit = control<QLineEdit>(name);
            edit->clear();
            QTest::keyClicks(edit, text);
        }
    }
    QString findCaption() { return control<QPushButton>("btnFind")->text(); }

    QTableView* foundView() { return control<QTableView>("tvFound"); }
    int foundRows() { return foundView()->model()->rowCount(); }
    QString cell(int row, int column) { return foundView()->model()->index(row, column).data().toString(); }
    // The table as shown, a line per row: its cells joined by " | ", any round trip shown as "ms".
    std::string foundLines()
    {
        QStringList lines;
        for (int row = 0; row < foundRows(); ++row) {
            QStringList cells;
            for (int column = 0; column < gui::FoundModel::ColumnCount; ++column) {
                const QString text = cell(row, column);
                const bool roundTrip
                    = column == gui::FoundModel::RoundTripColumn && text.endsWith(QStringLiteral(" ms"));
                cells << (roundTrip ? QStringLiteral("ms") : text);
            }
            lines << cells.join(QStringLiteral(" | "));
        }
        return lines.join(u'\n').toStdString();
    }
    // The addresses of the table, top to bottom.
    std::string foundAddresses()
    {
        QStringList addresses;
        for (int row = 0; row < foundRows(); ++row)
            addresses << cell(row, gui::FoundModel::IpColumn);
        return addresses.join(u' ').toStdString();
    }
};
