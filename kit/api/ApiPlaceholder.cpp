// Keeps this folder non-empty until its first sources land.
namespace vto {
int apiPlaceholder() { return 0; }
} // namespace vto
