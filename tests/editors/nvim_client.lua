-- Neovim's own LSP client (0.7) on `zindle --lsp`: opens a file, waits for the diagnostics,
-- formats a range and writes the buffer, then formats it whole and writes it again.
--   ZINDLE=… ZINDLE_FILE=… ZINDLE_FIRST=… ZINDLE_LAST=… ZINDLE_RANGE_OUT=… ZINDLE_WHOLE_OUT=…
--   nvim --headless -u NONE -i NONE -n -c 'luafile nvim_client.lua'
local function fail(why)
  io.stderr:write("nvim client: " .. why .. "\n")
  vim.cmd("cquit 1")
end

local ok, err = pcall(function()
  local env = function(name)
    local value = os.getenv(name)
    assert(value, name .. " is not set")
    return value
  end
  vim.cmd("edit " .. vim.fn.fnameescape(env("ZINDLE_FILE")))
  local buf = vim.api.nvim_get_current_buf()
  local id = vim.lsp.start_client({
    cmd = { env("ZINDLE"), "--lsp" },
    root_dir = vim.fn.fnamemodify(env("ZINDLE_FILE"), ":p:h"),
  })
  if not id then return fail("the server did not start") end
  vim.lsp.buf_attach_client(buf, id)
  local client
  if not vim.wait(5000, function()
    client = vim.lsp.get_client_by_id(id)
    return client ~= nil and client.initialized
  end) then return fail("no answer to initialize") end
  if not client.resolved_capabilities.document_range_formatting then
    return fail("no range formatting offered")
  end
  if not vim.wait(5000, function() return #vim.diagnostic.get(buf) > 0 end) then
    return fail("no diagnostics for a file out of style")
  end
  io.stdout:write("diagnostics: " .. #vim.diagnostic.get(buf) .. "\n")

  local first, last = tonumber(env("ZINDLE_FIRST")), tonumber(env("ZINDLE_LAST"))
  -- Lines first to last whole, as `zindle --lines=FIRST:LAST` takes them.
  local last_line = vim.api.nvim_buf_get_lines(buf, last - 1, last, true)[1]
  local params = vim.lsp.util.make_given_range_params({ first, 0 }, { last, #last_line }, buf)
  local answers = vim.lsp.buf_request_sync(buf, "textDocument/rangeFormatting", params, 5000)
  local answer = answers and answers[id]
  if not answer or answer.err then return fail("range formatting: " .. vim.inspect(answer)) end
  vim.lsp.util.apply_text_edits(answer.result or {}, buf, client.offset_encoding)
  vim.cmd("write! " .. vim.fn.fnameescape(env("ZINDLE_RANGE_OUT")))

  vim.lsp.buf.formatting_sync(nil, 5000)
  vim.cmd("write! " .. vim.fn.fnameescape(env("ZINDLE_WHOLE_OUT")))
  vim.lsp.stop_client(id)
  vim.wait(2000, function() return vim.lsp.get_client_by_id(id) == nil end)
end)
if not ok then fail(tostring(err)) end
vim.cmd("qall!")
