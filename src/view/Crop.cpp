// Sprite and animation files: reading, grid generation and writing.
#include "view/Crop.h"

#include "core/CommandLineInfo.h"
#include "core/Directory.h"
#include "core/Log.h"
#include "core/Paths.h"
#include "view/LoadFailure.h"
#include "view/SpriteLayers.h"
#include "xml/XMLReader.h"
#include "xml/XMLWriter.h"

#include <algorithm>

namespace TarnView
{
namespace
{

constexpr const char* READ = "TarnView::Crop::Read";
constexpr const char* FRAME_ELEMENT = "FrameInfo";

// "<operation>. <path> <step> failed."
bool ReadFailed(const std::string& path, const char* step)
{
    Tarn::LogError("%s. %s %s failed.", READ, path.c_str(), step);
    return false;
}

// The reader's own account of a file it could not open: the file error, or where the text
// stops being well-formed.
bool OpenFailed(Tarn::XMLReader& reader, const std::string& path)
{
    ReadFailed(path, "file open");
    const std::string reason = DescribeLoadFailure(reader.GetDocument(), path);
    if (!reason.empty())
    {
        Tarn::LogError("%s. %s", READ, reason.c_str());
    }
    return false;
}

// The values bound to one layer element's FrameInfo attributes; each keeps the previous
// element's value when an element lacks the attribute.
struct BoundFrame
{
    int32_t frame = 0;
    float cutLeft = 0, cutTop = 0, cutRight = 0, cutBottom = 0;
    float left = 0, top = 0, right = 0, bottom = 0;
    float r = 0, g = 0, b = 0, a = 0;
    float rotate = 0;

    // The reader fills these members as it moves through the elements, so this object must stay in
    // place while ReadFrames loops. The && chain stops at the first attribute that cannot be
    // bound.
    bool Bind(Tarn::XMLReader& reader)
    {
        return reader.BindAttrib("Frame", frame) && reader.BindAttrib("CutLeft", cutLeft) &&
               reader.BindAttrib("CutTop", cutTop) && reader.BindAttrib("CutRight", cutRight) &&
               reader.BindAttrib("CutBottom", cutBottom) && reader.BindAttrib("Left", left) &&
               reader.BindAttrib("Top", top) && reader.BindAttrib("Right", right) &&
               reader.BindAttrib("Bottom", bottom) && reader.BindAttrib("R", r) &&
               reader.BindAttrib("G", g) && reader.BindAttrib("B", b) && reader.BindAttrib("A", a) &&
               reader.BindAttrib("Rotate", rotate);
    }

    FrameInfo Record() const
    {
        // Places and cuts are read as floats but kept as whole numbers; colour and rotation keep
        // their fractions.
        FrameInfo info;
        info.frame = frame;
        info.left = TruncateToInt(left);
        info.top = TruncateToInt(top);
        info.right = TruncateToInt(right);
        info.bottom = TruncateToInt(bottom);
        info.cutLeft = TruncateToInt(cutLeft);
        info.cutTop = TruncateToInt(cutTop);
        info.cutRight = TruncateToInt(cutRight);
        info.cutBottom = TruncateToInt(cutBottom);
        info.r = r;
        info.g = g;
        info.b = b;
        info.a = a;
        info.rotate = rotate;
        return info;
    }
};

// Reads the FrameInfo children of the layer element the reader has just entered.
bool ReadFrames(Tarn::XMLReader& reader, LayerTable& layers, int32_t layer, const std::string& path)
{
    // Created anew for each layer element, so a first frame without an attribute gets 0 rather
    // than the last layer's value, while a second frame without Top repeats the first frame's Top.
    BoundFrame bound;
    if (!reader.BindElem(FRAME_ELEMENT))
    {
        return ReadFailed(path, "BindElem");
    }
    if (!bound.Bind(reader))
    {
        return ReadFailed(path, "BindAttrib");
    }
    bool found = false;
    while (reader.Next())
    {
        // Elements that share a layer number add to one list, and an element without frames
        // creates no table entry.
        layers[layer].push_back(bound.Record());
        found = true;
    }
    if (!found)
    {
        // Binding the frame element marked this level as not entered, and no frame marked it
        // again: the layer level's next Next would then search for frames instead of leaving.
        // Leaving and entering the layer element again puts the reader where a frame would have.
        reader.Out();
        reader.Into();
    }
    return true;
}

int32_t Wrap(int64_t value)
{
    // Keeps the low 32 bits: 2147483648 becomes -2147483648.
    return static_cast<int32_t>(value);
}

void WriteFrame(Tarn::XMLDocument& document, const FrameInfo& frame)
{
    document.AddElement(FRAME_ELEMENT, nullptr, Tarn::INSERT_AS_CHILD);
    const uint32_t element = document.GetChild();
    // The names must match those in BoundFrame::Bind. The values are int, so a fractional colour
    // or rotation that was read does not survive writing.
    const std::pair<const char*, int> values[] = {
        {"Frame", frame.frame},
        {"CutLeft", frame.cutLeft},
        {"CutTop", frame.cutTop},
        {"CutRight", frame.cutRight},
        {"CutBottom", frame.cutBottom},
        {"Left", frame.left},
        {"Top", frame.top},
        {"Right", frame.right},
        {"Bottom", frame.bottom},
        {"R", TruncateToInt(frame.r)},
        {"G", TruncateToInt(frame.g)},
        {"B", TruncateToInt(frame.b)},
        {"A", TruncateToInt(frame.a)},
        {"Rotate", TruncateToInt(frame.rotate)},
    };
    for (const auto& [name, value] : values)
    {
        document.SetAttribute(element, name, value);
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------------------------

bool Crop::Read(LayerTable& layers, const std::string& rootPath, const std::string& path,
                std::vector<std::string>& textures, const std::string& layerElement)
{
    // The two output parameters are added to, not cleared, so a caller who wants this file alone
    // passes them empty, as Animation2D::Load does. A file without layer elements adds nothing and
    // still succeeds.
    Tarn::XMLReader reader;
    if (!reader.Open(path))
    {
        return OpenFailed(reader, path);
    }
    if (!reader.Execute(rootPath))
    {
        return ReadFailed(path, "Execute");
    }
    // Layer and TextureName carry over to the next layer element when it has none.
    int32_t layer = 0;
    std::string textureName;
    if (!reader.BindElem(layerElement))
    {
        return ReadFailed(path, "BindElem");
    }
    if (!reader.BindAttrib("Layer", layer) || !reader.BindAttrib("TextureName", textureName))
    {
        return ReadFailed(path, "BindAttrib");
    }
    const std::string folder = Tarn::FolderOf(path, "\\");
    while (reader.Next())
    {
        // Texture entries follow document order, not layer numbers. An element without TextureName
        // repeats the previous path; before any name has been read there is nothing to add.
        if (!textureName.empty())
        {
            textures.push_back(folder + textureName);
        }
        if (!ReadFrames(reader, layers, layer, path))
        {
            return false;
        }
    }
    return true;
}

bool Crop::ReadAni(LayerTable& layers, const std::string& path, std::vector<std::string>& textures)
{
    // The slash makes the root an absolute path, /Animation, for Execute.
    return Read(layers, std::string("/") + ANIMATION_ROOT, path, textures, ANIMATION_LAYER);
}

bool Crop::ReadSprite(LayerTable& layers, const std::string& path, std::vector<std::string>& textures)
{
    return Read(layers, std::string("/") + SPRITE_ROOT, path, textures, SPRITE_LAYER);
}

// ---------------------------------------------------------------------------------------------
// Generating
// ---------------------------------------------------------------------------------------------

bool Crop::Configure(Tarn::CommandLineInfo& commandLine)
{
    // FORMAT only has to be present; its value is not read here.
    if (!commandLine.HasKey("FORMAT") || !commandLine.HasKey("FILE"))
    {
        return false;
    }
    file_ = commandLine.GetString("FILE");
    if (!commandLine.HasKey("TEXTURE"))
    {
        return false;
    }
    textures_.push_back(commandLine.GetString("TEXTURE"));
    // Fields are set one by one as keys are found, so a false result leaves a mixture: without
    // FRAME, the six numbers before it, the file and the texture are already taken.
    const std::pair<const char*, int32_t*> numbers[] = {
        {"X", &x_},
        {"Y", &y_},
        {"WIDTH", &width_},
        {"HEIGHT", &height_},
        {"CUT_WIDTH", &cutWidth_},
        {"CUT_HEIGHT", &cutHeight_},
        {"FRAME", &frameStep_},
    };
    for (const auto& [key, field] : numbers)
    {
        if (!commandLine.HasKey(key))
        {
            return false;
        }
        *field = commandLine.GetInt(key);
    }
    if (!commandLine.HasKey("DIRECTION"))
    {
        return false;
    }
    direction_ = commandLine.GetString("DIRECTION");
    return true;
}

void Crop::SetGrid(int32_t x, int32_t y, int32_t width, int32_t height, int32_t cutWidth, int32_t cutHeight,
                   int32_t frameStep, const std::string& direction)
{
    x_ = x;
    y_ = y;
    width_ = width;
    height_ = height;
    cutWidth_ = cutWidth;
    cutHeight_ = cutHeight;
    frameStep_ = frameStep;
    direction_ = direction;
}

bool Crop::Generate()
{
    layers_.clear();
    if (cutWidth_ <= 0 || cutHeight_ <= 0)
    {
        Tarn::LogError("%s Cut size [%d x %d] is not positive.", "TarnView::Crop::Generate", cutWidth_,
                       cutHeight_);
        return false;
    }
    // width_ and height_ act as end coordinates, not as sizes counted from x_ and y_: x 64, width
    // 256, cut 64 gives columns 1 to 3. Division drops the remainder, so x 70 still starts at
    // column 1, and a partial cell at the far edge is left out: width 250 ends after column 2.
    const int32_t firstColumn = x_ / cutWidth_;
    const int32_t endColumn = width_ / cutWidth_;
    const int32_t firstRow = y_ / cutHeight_;
    const int32_t endRow = height_ / cutHeight_;
    // Each span is held at 0 before multiplying, as two negative spans would give a positive
    // count. The 64-bit difference covers a negative start with a large end.
    const int64_t cells = std::max<int64_t>(0, int64_t(endColumn) - firstColumn) *
                          std::max<int64_t>(0, int64_t(endRow) - firstRow);
    if (cells > MAX_GENERATED_FRAMES)
    {
        Tarn::LogError("%s Grid of [%lld] cells exceeds [%lld].", "TarnView::Crop::Generate",
                       static_cast<long long>(cells), static_cast<long long>(MAX_GENERATED_FRAMES));
        return false;
    }
    // Exactly "V" means columns; any other text, even an empty one, means rows.
    const bool byColumns = direction_ == "V";
    const int32_t firstOuter = byColumns ? firstColumn : firstRow;
    const int32_t endOuter = byColumns ? endColumn : endRow;
    const int32_t firstInner = byColumns ? firstRow : firstColumn;
    const int32_t endInner = byColumns ? endRow : endColumn;
    // The last cell of a layer has the largest frame number (in size): it must be a number.
    const int64_t lastFrame = int64_t(frameStep_) * std::max<int64_t>(0, int64_t(endInner) - firstInner - 1);
    // With step 10 and 4 cells per layer the last number is 30. A negative step counts down, hence
    // the lower bound.
    if (lastFrame > INT32_MAX || lastFrame < INT32_MIN)
    {
        Tarn::LogError("%s Frame numbers up to [%lld] exceed [%d]; lower FRAME or the cells per layer.",
                       "TarnView::Crop::Generate", static_cast<long long>(lastFrame),
                       lastFrame > 0 ? INT32_MAX : INT32_MIN);
        return false;
    }
    // Layers are numbered from 0 wherever the grid starts. By rows with step 10, columns 1 to 3 of
    // the first row become layer 0 with frames 0, 10 and 20. An empty grid skips the loop and
    // still returns true.
    for (int32_t outer = firstOuter; outer < endOuter; ++outer)
    {
        int64_t frame = 0;
        for (int32_t inner = firstInner; inner < endInner; ++inner)
        {
            const int32_t layer = outer - firstOuter;
            // AppendCell takes the column first, so the two indexes swap with the direction. Wrap
            // changes nothing here, as the range was checked above; the running sum is 64-bit
            // because it steps once past the last cell.
            AppendCell(layer, byColumns ? outer : inner, byColumns ? inner : outer, Wrap(frame));
            frame += frameStep_;
        }
    }
    return true;
}

void Crop::AppendCell(int32_t layer, int32_t column, int32_t row, int32_t frame)
{
    FrameInfo cell;
    cell.frame = frame;
    // These two are the drawn size, and left and top stay 0, so the cell appears unscaled at the
    // drawing position.
    cell.right = cutWidth_;
    cell.bottom = cutHeight_;
    // A cell's right edge equals the next cell's left edge: column 2 at cut width 64 spans 128 to
    // 192.
    cell.cutLeft = Wrap(int64_t(cutWidth_) * column);
    cell.cutTop = Wrap(int64_t(cutHeight_) * row);
    cell.cutRight = Wrap(int64_t(cutWidth_) * (column + 1));
    cell.cutBottom = Wrap(int64_t(cutHeight_) * (row + 1));
    // Colours start at 0 and an animation frame with alpha 0 is not drawn, so new cells need an
    // explicit full colour.
    cell.r = cell.g = cell.b = cell.a = 255.0f;
    layers_[layer].push_back(cell);
}

// ---------------------------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------------------------

bool Crop::Write(const std::string& layerElement, const std::string& rootElement)
{
    // A bare file name goes to the current folder, which needs no creating.
    const std::string folder = Tarn::FolderOf(file_, "\\");
    if (!folder.empty() && !Tarn::Directory::CreateDirectoryA(folder))
    {
        return false;
    }
    Tarn::XMLWriter writer;
    if (!writer.Open(file_, rootElement))
    {
        return false;
    }
    Tarn::XMLDocument& document = writer.GetDocument();
    // Every layer gets the first texture of the list, or an empty name when there is none.
    const std::string texture = textures_.empty() ? std::string() : textures_.front();
    for (const auto& [number, frames] : layers_)
    {
        // AddElem must come first: the attributes go to the element it makes current, and
        // WriteFrame adds below it.
        writer.AddElem(layerElement);
        document.SetAttribute(document.GetCurrent(), "Layer", number);
        document.SetAttribute(document.GetCurrent(), "TextureName", texture.c_str());
        for (const FrameInfo& frame : frames)
        {
            WriteFrame(document, frame);
        }
    }
    // Closing can still fail, so its result is the result of the whole write.
    return writer.Close();
}

bool Crop::WriteSprite(const LayerTable& layers, const std::string& path, const std::string& texture)
{
    // Replaces this Crop's own file and layers, so a grid made by Generate is gone afterwards; the
    // layers are copied and the caller's table stays as it was.
    file_ = path;
    textures_.push_back(texture);
    layers_ = layers;
    return WriteSprite();
}

bool Crop::WriteAni(const LayerTable& layers, const std::string& path, const std::string& texture)
{
    file_ = path;
    textures_.push_back(texture);
    layers_ = layers;
    return WriteAni();
}

bool Crop::WriteSprite()
{
    // These are the names ReadSprite looks for, so the file can be read back.
    return Write(SPRITE_LAYER, SPRITE_ROOT);
}

bool Crop::WriteAni()
{
    return Write(ANIMATION_LAYER, ANIMATION_ROOT);
}

} // namespace TarnView
