#include "settings/connections/RegistrarModal.h"

#include "design/controls/VtoTextField.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

using namespace vto;

constexpr int domainCount = 10'000;

ConnectedRegistrar benchRegistrar() {
  ConnectedRegistrar registrar;
  registrar.provider = QStringLiteral("cloudflare");
  registrar.label = QStringLiteral("ada@north.example \u00B7 10 000 zones");
  registrar.connectedAt = QStringLiteral("2026-03-02T10:00:00Z");
  registrar.domains.reserve(domainCount);
  for (int i = 0; i < domainCount; ++i) {
    registrar.domains << QStringLiteral("mail-%1.northwind%2.example").arg(i).arg(i % 97);
  }
  return registrar;
}

void benchKey(QWidget *target, int key, const QString &text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &release);
}

// One key press in the domain search of a registrar with 10 000 domains: the filter, the count
// line, the list and the modal laid out and drawn again, as the frame after the key shows it.
void BM_RegistrarDomainSearchKeyPress(benchmark::State &state) {
  RegistrarCatalog::Provider provider;
  provider.id = QStringLiteral("cloudflare");
  provider.name = QStringLiteral("Cloudflare");
  RegistrarModal modal(nullptr, provider, benchRegistrar(), std::nullopt, false, {}, nullptr);
  modal.resize(RegistrarModal::width, 420);
  modal.show();
  QImage image(modal.size(), QImage::Format_ARGB32_Premultiplied);
  QLineEdit *editor = modal.searchField()->editor();
  editor->setFocus();
  benchKey(editor, Qt::Key_D, QStringLiteral("d"));
  bool typed = false;
  for (auto _ : state) {
    // Alternates between "d" and "d7", so every press changes the matches.
    if (typed) {
      benchKey(editor, Qt::Key_Backspace, QString());
    } else {
      benchKey(editor, Qt::Key_7, QStringLiteral("7"));
    }
    typed = !typed;
    modal.layout()->activate();
    QPainter painter(&image);
    modal.render(&painter);
    benchmark::DoNotOptimize(modal.shownDomains().size());
  }
  // What the last press left: the query's length and the domains it shows.
  state.counters["typed"] = double(editor->text().size());
  state.counters["shown"] = double(modal.shownDomains().size());
}
BENCHMARK(BM_RegistrarDomainSearchKeyPress)->Unit(benchmark::kMillisecond);

// The filter alone over 10 000 domains.
void BM_RegistrarDomainMatches(benchmark::State &state) {
  const QList<QString> domains = benchRegistrar().domains;
  for (auto _ : state) {
    benchmark::DoNotOptimize(RegistrarModal::matches(domains, QStringLiteral("northwind4")));
  }
}
BENCHMARK(BM_RegistrarDomainMatches)->Unit(benchmark::kMillisecond);

} // namespace
