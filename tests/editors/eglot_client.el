;;; eglot_client.el --- Emacs with eglot on `zindle --lsp', from a batch run  -*- lexical-binding: t -*-
;; Opens a file, formats a range and writes the buffer, then formats it whole and writes it.
;;   ZINDLE=… ZINDLE_FILE=… ZINDLE_FIRST=… ZINDLE_LAST=… ZINDLE_RANGE_OUT=… ZINDLE_WHOLE_OUT=…
;;   emacs --batch -l eglot_client.el    (not -Q: Debian's site start-up makes elpa-eglot known)
(require 'eglot)

;; Emacs has no ABAP mode: the least one that eglot can manage.
(define-derived-mode abap-mode prog-mode "ABAP")
(add-to-list 'auto-mode-alist '("\\.abap\\'" . abap-mode))

(defun zindle-env (name)
  (or (getenv name) (error "%s is not set" name)))

(defun zindle-line-start (line)
  (save-excursion (goto-char (point-min)) (forward-line (1- line)) (point)))

(condition-case failure
    (let* ((zindle (zindle-env "ZINDLE"))
           (file (zindle-env "ZINDLE_FILE"))
           (first (string-to-number (zindle-env "ZINDLE_FIRST")))
           (last (string-to-number (zindle-env "ZINDLE_LAST"))))
      (find-file file)
      (eglot '(abap-mode) (cons 'transient (file-name-directory file)) 'eglot-lsp-server
             (list zindle "--lsp") "abap")
      (unless (eglot-current-server) (error "no server"))
      (eglot-format (zindle-line-start first)
                    (save-excursion (goto-char (zindle-line-start last)) (line-end-position)))
      (write-region nil nil (zindle-env "ZINDLE_RANGE_OUT"))
      (eglot-format-buffer)
      (write-region nil nil (zindle-env "ZINDLE_WHOLE_OUT"))
      (eglot-shutdown (eglot-current-server))
      (kill-emacs 0))
  (error (message "eglot client: %S" failure) (kill-emacs 1)))
