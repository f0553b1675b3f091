// XML parse throughput beside pugixml and tinyxml2 on three generated corpora: a 200,000-row data
// table with Korean names (cp949), a large sprite file, and a 20 MB document with text, entities,
// comments and CDATA. Measures: parse alone, and parse then read every attribute (ours both as
// copies and through views into the document, beside the other two's only access).
#include "platform/system/System.h"
#include "xml/XMLDocument.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>
#include <tinyxml2.h>

#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <utility>
#include <vector>

namespace
{

// ---------------------------------------------------------------------------------------------
// Corpora (deterministic)
// ---------------------------------------------------------------------------------------------

// Hangul syllables in cp949 (KS X 1001 rows 0xB0-0xC8, columns 0xA1-0xFE).
std::string KoreanName(unsigned seed)
{
    // The multiply and add wrap modulo 2^32, which unsigned arithmetic defines, so a given seed
    // yields the same bytes on each run. The result holds 2 to 4 syllables, that is 4 to 8 bytes.
    std::string name;
    const unsigned length = 2 + seed % 3;
    for (unsigned i = 0; i < length; ++i)
    {
        seed = seed * 1103515245u + 12345u;
        // The remainder by 0x19 (25 rows) gives a lead byte from 0xB0 to 0xC8. With seed 0 the
        // first step makes 12345, whose upper bits are 0, so the lead byte is 0xB0.
        name += static_cast<char>(0xB0 + (seed >> 16) % 0x19);
        // The remainder by 0x5E (94 columns) gives a trail byte from 0xA1 to 0xFE. For 12345 it is
        // 0xA1 + 48 = 0xD1. Both bytes stay above ASCII, so a name cannot contain a quote, an
        // ampersand or an angle bracket and needs no escaping.
        name += static_cast<char>(0xA1 + (seed >> 8) % 0x5E);
    }
    return name;
}

// One flat level of 200,000 empty elements with six attributes each, 1.2 million in all, so
// attribute handling dominates. No value holds an entity. Row 0 reads HpMin 10, HpMax 20, Rate
// 0.0, Tribe 0.
std::string TableCorpus()
{
    std::string text = "<?xml version=\"1.0\" encoding=\"euc-kr\"?>\r\n<ClassList>\r\n";
    for (unsigned i = 0; i < 200000; ++i)
    {
        text += "  <Data Index=\"" + std::to_string(i) + "\" Name=\"" + KoreanName(i) + "\" HpMin=\"" +
                std::to_string(10 + i % 7) + "\" HpMax=\"" + std::to_string(20 + i % 13) + "\" Rate=\"0." +
                std::to_string(i % 100) + "\" Tribe=\"" + std::to_string(i % 5) + "\"/>\r\n";
    }
    return text + "</ClassList>\r\n";
}

// Three levels with short numeric values: 2,000 animations of 40 frames plus the root make 82,001
// elements. Unlike the table, it has no text outside ASCII.
std::string SpriteCorpus()
{
    std::string text =
        "<?xml version=\"1.0\" encoding=\"euc-kr\"?>\n<Sprite Texture=\"Image\\Character.png\">\r\n";
    for (unsigned a = 0; a < 2000; ++a)
    {
        text += "<Animation Name=\"walk" + std::to_string(a) + "\" Loop=\"1\" Delay=\"0.1\">\r\n";
        for (unsigned f = 0; f < 40; ++f)
        {
            // Frames lie in a sheet of 64-pixel cells, 16 to a row, so frame 17 gets Left 64 and
            // Right 128. Left wraps within an animation, while Top depends on the animation alone.
            const unsigned x = (f % 16) * 64;
            const unsigned y = (a % 64) * 64;
            text += "\t<Frame Left=\"" + std::to_string(x) + "\" Top=\"" + std::to_string(y) + "\" Right=\"" +
                    std::to_string(x + 64) + "\" Bottom=\"" + std::to_string(y + 64) +
                    "\" CenterX=\"32\" CenterY=\"60\"/>\r\n";
        }
        text += "</Animation>\r\n";
    }
    return text + "</Sprite>\r\n";
}

std::string DocumentCorpus()
{
    std::string text =
        "<?xml version=\"1.0\" encoding=\"euc-kr\"?>\n<Book title=\"Olvane &amp; the North\">\n";
    // The size is tested only before a chapter begins, so the last chapter is complete and the
    // text ends slightly above 20 MiB (20,971,520 bytes).
    for (unsigned c = 0; text.size() < 20u * 1024 * 1024; ++c)
    {
        // The chapter number stands between escaped angle brackets, so reading these titles needs
        // entity decoding, which neither the table nor the sprite corpus asks for.
        text += "<Chapter n=\"" + std::to_string(c) + "\" title=\"" + KoreanName(c) + " &lt;" +
                std::to_string(c) + "&gt;\">\n<!-- chapter " + std::to_string(c) +
                " notes: revise later -->\n";
        for (unsigned p = 0; p < 8; ++p)
        {
            text += "<P>" + KoreanName(c * 8 + p) + " walked north &amp; met " + KoreanName(c + p) +
                    "; the river was &lt;cold&gt; and &quot;quiet&quot;. " + KoreanName(p) +
                    " said nothing for a long while, then spoke of the old roads.</P>\n";
        }
        // Inside CDATA the bare angle bracket and ampersands are legal and must be taken
        // literally. A parser that looked for markup or entities here would fail or change the
        // text.
        text += "<Code><![CDATA[if (a < b && c > d) { run(\"x\"); }]]></Code>\n</Chapter>\n";
    }
    return text + "</Book>\n";
}

// Recovery from mismatched end tags: 200,000 open elements then 200,000 lone end tags, and a
// 60,000-row table whose row end tag is misspelt ("</Dta>"), so that every row stays open inside
// the one before it and each end tag finds no open element of its name.
std::string LoneEndTagCorpus()
{
    // Makes 600,000 bytes of start tags and 800,000 of end tags. A parser that walked every open
    // element for each end tag would make 200,000 x 200,000 = 40 billion comparisons, so quadratic
    // recovery cannot go unnoticed.
    std::string text;
    for (unsigned i = 0; i < 200000; ++i)
        text += "<a>";
    for (unsigned i = 0; i < 200000; ++i)
        text += "</x>";
    return text;
}

// Row i's end tag comes while i + 2 elements are open, the root included; searching them all for
// every row would add up to about 1.8 billion comparisons. The final ClassList tag does match, but
// its element lies beneath 60,000 open rows.
std::string MisspeltTableCorpus()
{
    std::string text = "<?xml version=\"1.0\" encoding=\"euc-kr\"?>\r\n<ClassList>\r\n";
    for (unsigned i = 0; i < 60000; ++i)
        text += "  <Data Index=\"" + std::to_string(i) + "\" Name=\"" + KoreanName(i) + "\">" +
                std::to_string(i % 7) + "</Dta>\r\n";
    return text + "</ClassList>\r\n";
}

struct Corpus
{
    const char* name;
    std::string text;
};

// The texts are built on the first call and live until the program exits, so references to them
// stay valid through registration, the runs and the summary. The table must stay first: the
// summary takes element 0 as its yardstick.
const std::vector<Corpus>& Corpora()
{
    static const std::vector<Corpus> corpora = {
        {"table", TableCorpus()}, {"sprite", SpriteCorpus()}, {"document", DocumentCorpus()}};
    return corpora;
}

// Kept apart from the well-formed corpora because a successful parse counts as an error here, and
// because only our parser is run on them.
const std::vector<Corpus>& MismatchedCorpora()
{
    static const std::vector<Corpus> corpora = {{"lone-end-tags", LoneEndTagCorpus()},
                                                {"misspelt-table", MisspeltTableCorpus()}};
    return corpora;
}

// ---------------------------------------------------------------------------------------------
// The three parsers
// ---------------------------------------------------------------------------------------------

// Page faults so far: fresh memory costs a fault per page, often more than the parse itself.
long MinorFaults()
{
    // The counter is cumulative for the whole process, all threads included, so only the
    // difference between two calls means anything.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// The caller reads the fault count before its loop and passes it as the baseline. The average flag
// divides by iterations: 5,000 new faults over 10 iterations are shown as 500.
void CountFaults(benchmark::State& state, long before)
{
    state.counters["faults"] =
        benchmark::Counter(static_cast<double>(MinorFaults() - before), benchmark::Counter::kAvgIterations);
}

size_t ReadAllAttributes(const Tarn::XMLDocument& doc)
{
    size_t bytes = 0;
    // Element numbers start at 1 and the count itself is the last valid one, hence the inclusive
    // bound. A document without elements gives 0 bytes.
    for (uint32_t element = 1; element <= doc.GetElementCount(); ++element)
        for (const auto& [name, value] : doc.GetAttributes(element))
            bytes += name.size() + value.size();
    return bytes;
}

size_t ReadAllAttributeViews(const Tarn::XMLDocument& doc)
{
    // Both buffers live outside the loop, so their capacity can serve one element after another
    // instead of being allocated anew for each.
    std::vector<std::pair<std::string_view, std::string_view>> attributes;
    std::string scratch;
    size_t bytes = 0;
    for (uint32_t element = 1; element <= doc.GetElementCount(); ++element)
    {
        doc.GetRawAttributes(element, attributes);
        for (const auto& [name, raw] : attributes)
            bytes += name.size() + doc.DecodeValue(raw, scratch).size();
    }
    return bytes;
}

// Counts the attributes of the descendants, not of the node passed in, which suits a call on the
// document node. Recursion goes as deep as the tree, at most three element levels in the
// well-formed corpora. Text and comment nodes simply have no attributes.
size_t ReadAllAttributes(const pugi::xml_node& node)
{
    size_t bytes = 0;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
    {
        for (pugi::xml_attribute a = child.first_attribute(); a; a = a.next_attribute())
            bytes += std::strlen(a.name()) + std::strlen(a.value());
        bytes += ReadAllAttributes(child);
    }
    return bytes;
}

// Same walk as for pugixml. ToElement gives null for text, comments and declarations, which are
// passed over. tinyxml2 resolves entities when a value is first read, so part of its decoding cost
// falls here and not in the parse.
size_t ReadAllAttributes(const tinyxml2::XMLNode* node)
{
    size_t bytes = 0;
    for (const tinyxml2::XMLNode* child = node->FirstChild(); child; child = child->NextSibling())
    {
        if (const tinyxml2::XMLElement* element = child->ToElement())
            for (const tinyxml2::XMLAttribute* a = element->FirstAttribute(); a; a = a->Next())
                bytes += std::strlen(a->Name()) + std::strlen(a->Value());
        bytes += ReadAllAttributes(child);
    }
    return bytes;
}

// The function hides the namespace of the same name for plain use, yet a name before a double
// colon is looked up among namespaces and types only, so both work. The views flag matters only
// when attributes is set.
void Tarn(benchmark::State& state, const Corpus& corpus, bool attributes, bool views)
{
    Platform::SetAnsiCodePage(949);
    const long faults = MinorFaults();
    for (auto _ : state)
    {
        // Created inside the loop, so each iteration also pays for building and freeing the
        // document and none starts with the memory of the one before.
        Tarn::XMLDocument doc;
        if (!doc.SetText(std::string_view(corpus.text)))
            state.SkipWithError("not well-formed");
        // The byte total is handed to DoNotOptimize so that the compiler cannot drop the reads as
        // unused.
        if (attributes)
            benchmark::DoNotOptimize(views ? ReadAllAttributeViews(doc) : ReadAllAttributes(doc));
        benchmark::DoNotOptimize(doc.GetElementCount());
    }
    CountFaults(state, faults);
    // This is what makes the library publish bytes_per_second, the counter the summary is built
    // from. Ten iterations over a 20 MB text count as 200 MB.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * corpus.text.size()));
}

// Documents that are not well-formed: the parse must still take time in proportion to the text.
void TarnMismatched(benchmark::State& state, const Corpus& corpus)
{
    Platform::SetAnsiCodePage(949);
    for (auto _ : state)
    {
        Tarn::XMLDocument doc;
        // The test is the reverse of the one for well-formed text: success means that the corpus
        // or the parser no longer exercises recovery.
        if (doc.SetText(std::string_view(corpus.text)))
            state.SkipWithError("parsed as well-formed");
        benchmark::DoNotOptimize(doc.GetElementCount());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * corpus.text.size()));
}

void Pugi(benchmark::State& state, const Corpus& corpus, bool attributes)
{
    const long faults = MinorFaults();
    for (auto _ : state)
    {
        pugi::xml_document doc;
        // load_buffer works on its own copy, unlike the in-place variant, so the shared corpus
        // text is unchanged for the next iteration and the copy is part of the measured time.
        if (!doc.load_buffer(corpus.text.data(), corpus.text.size()))
            state.SkipWithError("pugixml failed");
        if (attributes)
            benchmark::DoNotOptimize(ReadAllAttributes(doc));
    }
    CountFaults(state, faults);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * corpus.text.size()));
}

void Tiny(benchmark::State& state, const Corpus& corpus, bool attributes)
{
    for (auto _ : state)
    {
        tinyxml2::XMLDocument doc;
        if (doc.Parse(corpus.text.data(), corpus.text.size()) != tinyxml2::XML_SUCCESS)
            state.SkipWithError("tinyxml2 failed");
        // Passing the address selects the overload for tinyxml2 nodes, since its document class
        // derives from XMLNode.
        if (attributes)
            benchmark::DoNotOptimize(ReadAllAttributes(&doc));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * corpus.text.size()));
}

// ---------------------------------------------------------------------------------------------
// Registration and the summary table
// ---------------------------------------------------------------------------------------------

// Remembers each run's bytes per second by benchmark name for the summary.
class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
        {
            const auto found = run.counters.find("bytes_per_second");
            // Aggregates such as mean and deviation are left out. When a benchmark is repeated,
            // its runs share one name and the last one stays. Rates are kept in decimal megabytes.
            if (found != run.counters.end() && run.run_type == Run::RT_Iteration)
                mbPerSecond_[run.benchmark_name()] = found->second.value / 1e6;
        }
        // The base class still prints the usual console table; without this call only the summary
        // would appear.
        ConsoleReporter::ReportRuns(runs);
    }

    // Zero stands for a benchmark that left no rate, for example one excluded by a filter. The
    // summary relies on this to skip rows and to avoid dividing by zero.
    double MbPerSecond(const std::string& name) const
    {
        const auto found = mbPerSecond_.find(name);
        return found == mbPerSecond_.end() ? 0.0 : found->second;
    }

private:
    std::map<std::string, double> mbPerSecond_;
};

constexpr const char* kViews = "parse+attribute-views";

// Builds names such as tarn/parse/table. Registration and summary must both go through it, because
// the summary finds its figures by exact name.
std::string Name(const char* library, const char* measure, const Corpus& corpus)
{
    return std::string(library) + "/" + measure + "/" + corpus.name;
}

void Register()
{
    for (const Corpus& corpus : Corpora())
    {
        // Each corpus gets seven benchmarks: three libraries with and without attribute reading,
        // plus our views once. The libraries alternate within a measure, so figures that are
        // compared come from runs close together in time.
        for (const bool attributes : {false, true})
        {
            const char* measure = attributes ? "parse+attributes" : "parse";
            benchmark::RegisterBenchmark(Name("tarn", measure, corpus).c_str(), Tarn, corpus, attributes,
                                         false)
                ->Unit(benchmark::kMillisecond);
            if (attributes)
                benchmark::RegisterBenchmark(Name("tarn", kViews, corpus).c_str(), Tarn, corpus, true, true)
                    ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(Name("pugixml", measure, corpus).c_str(), Pugi, corpus, attributes)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(Name("tinyxml2", measure, corpus).c_str(), Tiny, corpus, attributes)
                ->Unit(benchmark::kMillisecond);
        }
    }
    for (const Corpus& corpus : MismatchedCorpora())
        benchmark::RegisterBenchmark(Name("tarn", "parse", corpus).c_str(), TarnMismatched, corpus)
            ->Unit(benchmark::kMillisecond);
}

void PrintSummary(const SummaryReporter& reporter)
{
    std::printf("SUMMARY XML throughput (MB/s)\ttarn\tpugixml\ttinyxml2\ttarn/pugixml\ttarn/tinyxml2\n");
    for (const Corpus& corpus : Corpora())
    {
        for (const char* measure : {"parse", "parse+attributes"})
        {
            const double tarn = reporter.MbPerSecond(Name("tarn", measure, corpus));
            const double pugi = reporter.MbPerSecond(Name("pugixml", measure, corpus));
            const double tiny = reporter.MbPerSecond(Name("tinyxml2", measure, corpus));
            // A row is dropped only if no library ran. If just some did, the missing ones show 0,
            // as does a ratio whose divisor is missing; 900 against 600 MB/s prints 1.50.
            if (tarn == 0 && pugi == 0 && tiny == 0)
                continue;
            std::printf("SUMMARY %s %s (%.1f MB)\t%.0f\t%.0f\t%.0f\t%.2f\t%.2f\n", measure, corpus.name,
                        corpus.text.size() / 1e6, tarn, pugi, tiny, pugi > 0 ? tarn / pugi : 0.0,
                        tiny > 0 ? tarn / tiny : 0.0);
        }
        // Our views beside the others' attribute access (theirs already reads into the parsed tree).
        const double views = reporter.MbPerSecond(Name("tarn", kViews, corpus));
        const double pugi = reporter.MbPerSecond(Name("pugixml", "parse+attributes", corpus));
        const double tiny = reporter.MbPerSecond(Name("tinyxml2", "parse+attributes", corpus));
        if (views > 0)
            std::printf("SUMMARY %s %s (%.1f MB)\t%.0f\t%.0f\t%.0f\t%.2f\t%.2f\n", kViews, corpus.name,
                        corpus.text.size() / 1e6, views, pugi, tiny, pugi > 0 ? views / pugi : 0.0,
                        tiny > 0 ? views / tiny : 0.0);
    }
    // Against the well-formed table, so that a recovery that is not linear shows as a ratio far below 1.
    const double table = reporter.MbPerSecond(Name("tarn", "parse", Corpora()[0]));
    for (const Corpus& corpus : MismatchedCorpora())
    {
        const double tarn = reporter.MbPerSecond(Name("tarn", "parse", corpus));
        if (tarn == 0)
            continue;
        std::printf("SUMMARY parse %s (%.1f MB, not well-formed)\t%.0f\t-\t-\t%.2f of table\t-\n",
                    corpus.name, corpus.text.size() / 1e6, tarn, table > 0 ? tarn / table : 0.0);
    }
    for (const Corpus& corpus : Corpora())
    {
        // Parsed once more outside any timing, since the benchmark documents are gone by now.
        // These rows appear even when a filter left out the corpus.
        Tarn::XMLDocument doc;
        doc.SetText(std::string_view(corpus.text));
        std::printf(
            "SUMMARY index memory %s (MB, elements)\t%.1f\t%u elements\ttext %.1f MB\t%.2f of text\t-\n",
            corpus.name, doc.GetIndexMemory() / 1e6, doc.GetElementCount(), corpus.text.size() / 1e6,
            static_cast<double>(doc.GetIndexMemory()) / static_cast<double>(corpus.text.size()));
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Registration must precede the run, and it builds all the corpora, so that cost falls before
    // any measurement. The same reporter then serves both the run, which fills it, and the
    // summary, which reads it.
    Register();
    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintSummary(reporter);
    benchmark::Shutdown();
    return 0;
}
