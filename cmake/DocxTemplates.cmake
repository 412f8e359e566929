# Report templates are kept as readable XML: one folder per template holding the parts of the
# document ("[Content_Types].xml", "_rels/", "word/", ...). Each folder under source_root is
# zipped into <output_dir>/<folder name>.docx whenever one of its files changes; adding a folder
# adds a template.
function(tarvo_docx_templates target source_root output_dir)
  file(GLOB template_dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${source_root}/*)
  set(outputs)
  foreach(dir ${template_dirs})
    if(NOT IS_DIRECTORY ${dir} OR NOT EXISTS "${dir}/[Content_Types].xml")
      continue()
    endif()
    get_filename_component(name ${dir} NAME)
    file(GLOB_RECURSE parts CONFIGURE_DEPENDS ${dir}/*)
    file(GLOB top RELATIVE ${dir} LIST_DIRECTORIES true CONFIGURE_DEPENDS ${dir}/*)
    # The content-type list goes first, as the word processors write it.
    list(REMOVE_ITEM top "[Content_Types].xml")
    list(SORT top)
    set(out ${output_dir}/${name}.docx)
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${output_dir}
      COMMAND ${CMAKE_COMMAND} -E tar cf ${out} --format=zip --mtime=2024-01-01
              "[Content_Types].xml" ${top}
      WORKING_DIRECTORY ${dir}
      DEPENDS ${parts}
      COMMENT "Zipping report template ${name}.docx"
      VERBATIM)
    list(APPEND outputs ${out})
  endforeach()
  add_custom_target(${target} ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory ${output_dir}
    DEPENDS ${outputs})
endfunction()
