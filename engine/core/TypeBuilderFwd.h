#pragma once

namespace engine {

/// Declares the builder a type's `static void Describe(TypeBuilder<T>&)` takes, so that headers need
/// not include the field tables (TypeRegistry.h, with JSON); the .cpp that defines Describe does.
template <class C>
class TypeBuilder;

}  // namespace engine
