// Keeps the library non-empty until its first sources land.
namespace vto {
int kitPlaceholder() { return 0; }
} // namespace vto
