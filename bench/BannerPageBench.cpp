// The banner's page reader on 4 MiB pages of hostile shapes
// (testing/HostilePages.h) beside the HTML parser a user would otherwise
// reach for: libxml2's. Each pair first checks that both sides find the same
// picture; the peer runs on the shapes it reads in reasonable time and
// agrees on. The goal of ours: under 100 ms a page, whatever its shape.
#include "vidlark/services/BannerPage.h"

#include <string>
#include <vector>

#include <QUrl>

#include <benchmark/benchmark.h>

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include "bench/PairCheck.h"
#include "testing/HostilePages.h"

namespace {

const QString kPageUrl = QStringLiteral("http://ads.test/page.html");

using testing_support::HostilePage;

// An address as the banner takes it: absolute, http or https, with a host.
QString usable(const QString& address)
{
    if (address.trimmed().isEmpty())
        return {};
    const QUrl url = QUrl(kPageUrl).resolved(QUrl(address.trimmed()));
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        return {};
    return url.toString(QUrl::FullyEncoded);
}

QString ours(const QString& text)
{
    return vidlark::PrimeiraImagem(text, kPageUrl).image;
}

const char* const kPeer = "Libxml2";

// The first picture of the parsed document with a usable address.
QString peer(const std::string& bytes)
{
    htmlDocPtr doc = htmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "page.html", "UTF-8",
                                    HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
    if (!doc)
        return {};
    QString found;
    std::vector<xmlNodePtr> stack{xmlDocGetRootElement(doc)};
    while (!stack.empty() && found.isEmpty()) {
        xmlNodePtr node = stack.back();
        stack.pop_back();
        if (!node)
            continue;
        if (node->type == XML_ELEMENT_NODE && xmlStrcasecmp(node->name, BAD_CAST "img") == 0) {
            if (xmlChar* src = xmlGetProp(node, BAD_CAST "src")) {
                found = usable(QString::fromUtf8(reinterpret_cast<const char*>(src)));
                xmlFree(src);
            }
        }
        // Children in document order: the last pushed is taken first.
        std::vector<xmlNodePtr> children;
        for (xmlNodePtr child = node->children; child; child = child->next)
            children.push_back(child);
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
    xmlFreeDoc(doc);
    return found;
}

// Both sides find the same picture on the page (checked once a shape).
bool agree(benchmark::State& state, const HostilePage& shape, const QString& text)
{
    return bench::requireAgreement(state, shape.name, [&] {
        const QString a = ours(text), b = peer(text.toStdString());
        return a == b ? std::string() : "ours found \"" + a.toStdString() + "\", the peer \"" + b.toStdString() + '"';
    });
}

void readOurs(benchmark::State& state, const HostilePage& shape)
{
    const QString text = testing_support::hostilePage(shape);
    if (shape.parserAgrees && !agree(state, shape, text))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(ours(text));
    state.SetBytesProcessed(state.iterations() * text.size() * qsizetype(sizeof(QChar)));
}

void readPeer(benchmark::State& state, const HostilePage& shape)
{
    const QString text = testing_support::hostilePage(shape);
    const std::string bytes = text.toStdString();
    if (!agree(state, shape, text))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(peer(bytes));
    state.SetBytesProcessed(state.iterations() * int64_t(bytes.size()));
}

const bool registered = [] {
    for (const HostilePage& shape : testing_support::kHostilePages) {
        const std::string name = std::string("BannerPage_") + shape.name;
        benchmark::RegisterBenchmark((name + "_Ours").c_str(), [&shape](benchmark::State& s) { readOurs(s, shape); })
            ->Unit(benchmark::kMillisecond);
        if (shape.parserAgrees)
            benchmark::RegisterBenchmark((name + "_" + kPeer).c_str(), [&shape](benchmark::State& s) { readPeer(s, shape); })
                ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace
